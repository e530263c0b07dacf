#pragma once
// What the POSIX host reads a file at offsets with: its descriptor, as pread
// leaves the file's offset alone. POSIX only.

#include "host/random_access_file.h"

namespace orb {

struct RandomAccessFile::State {
  int descriptor;    // the caller's, which must outlive the RandomAccessFile
  bool regularFile;  // a pipe or a device has no offsets
};

}  // namespace orb
