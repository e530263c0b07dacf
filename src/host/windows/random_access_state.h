#pragma once
// What the Windows host reads a file at offsets with. Windows only.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>

#include "host/random_access_file.h"
#include "host/windows/unique_handle.h"

namespace orb {

// Windows takes the reads of one synchronous handle one at a time, whatever
// their offsets, and wine passes each read at an explicit offset through its
// server: so each reader at a time gets a synchronous handle of its own,
// opened again on the same file when first needed, and reads at its file
// pointer. More readers than handles wait for one.
struct RandomAccessFile::State {
  // `file` stays the caller's and must outlive this. No handle for a file
  // that is not on a disk (a pipe, a console) or cannot be opened again.
  explicit State(HANDLE file);

  static constexpr int kHandles = 64;
  int takeHandle();
  void giveBack(int slot);

  HANDLE file;
  std::array<UniqueHandle, kHandles> handles;
  std::atomic<std::uint64_t> busy{0};  // bit n: handles[n] is being read
};

}  // namespace orb
