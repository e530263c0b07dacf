#pragma once
// An open file read at any offset, from any number of threads at once: the
// callers log for the split scan.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace orb {

class RandomAccessFile : public RandomAccessSource {
 public:
  // What the host reads with: the file's descriptor on POSIX, a handle for
  // each reader at a time on Windows (host/<host>/random_access_state.h).
  struct State;

  RandomAccessFile(std::unique_ptr<State> state, std::string hostPath, std::string_view shownName);
  ~RandomAccessFile() override;
  RandomAccessFile(const RandomAccessFile&) = delete;
  RandomAccessFile& operator=(const RandomAccessFile&) = delete;

  // False for a file that is read front to back only (a pipe, a device, a
  // console), or that the host cannot read at offsets.
  bool valid() const;
  std::uint64_t size() const override;
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override;

 private:
  std::unique_ptr<State> state_;
  std::string hostPath_;
  std::string shownName_;
};

}  // namespace orb
