/*
 * Opens a host file for reading and hands out its bytes front to back, one buffer at a time. The
 * same descriptor also backs a random-access reader, so both views see one open file. Host errors
 * go to failFromHostError with the name to show.
 */
#include "host/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/errors.h"
#include "host/posix/random_access_state.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"

namespace orb {

struct HostFile::State {
  UniqueFd descriptor;
};

HostFile::HostFile(const std::string& hostPath, std::string_view shownName)
    : state_(std::make_unique<State>()),
      hostPath_(hostPath),
      shownName_(shownName),
      buffer_(new char[kReadBufferSize]) {
  UniqueFd& descriptor = state_->descriptor;
  descriptor.reset(
      retryInterrupted([&] { return ::open(hostPath_.c_str(), O_RDONLY | O_CLOEXEC); }));
  if (!descriptor.valid())
    failFromHostError(errno, IoDirection::kRead, hostPath_, "open", shownName);
  struct stat info {};
  // When fstat fails the file is still read in order, but it is not marked as regular for random
  // access.
  const bool known = ::fstat(descriptor.get(), &info) == 0;
  if (known && S_ISDIR(info.st_mode)) {
    // Opening a folder read-only succeeds on POSIX, so it is refused here rather than at the first
    // read.
    failFromHostError(EISDIR, IoDirection::kRead, hostPath_, "open", shownName);
  }
  ::posix_fadvise(descriptor.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // On the same descriptor: pread leaves its offset alone.
  randomAccess_ = std::make_unique<RandomAccessFile>(
      std::make_unique<RandomAccessFile::State>(
          RandomAccessFile::State{descriptor.get(), known && S_ISREG(info.st_mode)}),
      hostPath_, shownName_);
}

HostFile::~HostFile() = default;

std::string_view HostFile::next() {
  const ssize_t n = retryInterrupted(
      [&] { return ::read(state_->descriptor.get(), buffer_.get(), kReadBufferSize); });
  if (n < 0) failFromHostError(errno, IoDirection::kRead, hostPath_, "read", shownName_);
  // An empty view means the end; the next call overwrites the bytes of this one.
  return {buffer_.get(), static_cast<std::size_t>(n)};
}

}  // namespace orb
