#pragma once
// An open file read at any offset, from any number of threads at once. Windows only.

#include <windows.h>

#include <string>
#include <string_view>

#include "host/windows/unique_handle.h"
#include "textio/byte_stream.h"

namespace orb {

class RandomAccessFile : public RandomAccessSource {
 public:
  // Reads through a handle of its own on the file that `file` has open,
  // opened for overlapped reads: on a synchronous handle Windows takes the
  // reads one at a time, whatever their offsets. Not valid() for a file
  // that is not on a disk (a pipe, a console) or cannot be opened so.
  RandomAccessFile(HANDLE file, std::string hostPath, std::string_view shownName);

  bool valid() const { return file_.valid(); }
  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override;
  int concurrentReaders() const override;

 private:
  UniqueHandle file_;
  std::string hostPath_;
  std::string shownName_;
};

}  // namespace orb
