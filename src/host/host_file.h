#pragma once
// An existing file of the host opened for reading: front to back, and, where
// it lies on a disk, at any offset as well.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/random_access_file.h"
#include "text/byte_stream.h"

namespace orb {

// Large enough that reading a long log is not bound by system calls, small
// enough that the bytes are still in the cache when the scanner reads them.
inline constexpr std::size_t kReadBufferSize = 1 << 16;

class HostFile : public ByteSource {
 public:
  // The host's own: its descriptor or handle (host/<host>/host_file.cpp).
  struct State;

  // A failure ends the program by the failure rule, as opening `shownName` would.
  HostFile(const std::string& hostPath, std::string_view shownName);
  ~HostFile() override;
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::string_view next() override;
  // A pipe, a device or a console is read front to back only.
  const RandomAccessSource* randomAccess() const override {
    return randomAccess_ && randomAccess_->valid() ? randomAccess_.get() : nullptr;
  }

 private:
  std::unique_ptr<State> state_;
  std::string hostPath_;
  std::string shownName_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<RandomAccessFile> randomAccess_;
};

}  // namespace orb
