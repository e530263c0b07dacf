#pragma once
// An open file read at any offset, from any number of threads at once. Windows only.

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/windows/unique_handle.h"
#include "textio/byte_stream.h"

namespace orb {

class RandomAccessFile : public RandomAccessSource {
 public:
  // `file` stays the caller's and must outlive this. Not valid() for a file
  // that is not on a disk (a pipe, a console) or cannot be opened again.
  RandomAccessFile(HANDLE file, std::string hostPath, std::string_view shownName);

  bool valid() const { return handles_[0].valid(); }
  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override;

 private:
  // Windows takes the reads of one synchronous handle one at a time, whatever
  // their offsets, and wine passes each read at an explicit offset through
  // its server: so each reader at a time gets a synchronous handle of its
  // own, opened again on the same file when first needed, and reads at its
  // file pointer. More readers than handles wait for one.
  static constexpr int kHandles = 64;
  int takeHandle() const;
  void giveBack(int slot) const;

  HANDLE file_;
  std::string hostPath_;
  std::string shownName_;
  mutable std::array<UniqueHandle, kHandles> handles_;
  mutable std::atomic<std::uint64_t> busy_{0};  // bit n: handles_[n] is being read
};

}  // namespace orb
