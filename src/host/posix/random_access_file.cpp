/*
 * Reads an open file at given offsets with pread, which neither uses nor moves the descriptor's
 * own offset. The size is asked of the system on each call, so a file that grows shows its new
 * length.
 */
#include "host/random_access_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/errors.h"
#include "host/posix/random_access_state.h"

namespace orb {

RandomAccessFile::RandomAccessFile(std::unique_ptr<State> state, std::string hostPath,
                                   std::string_view shownName)
    : state_(std::move(state)), hostPath_(std::move(hostPath)), shownName_(shownName) {}

RandomAccessFile::~RandomAccessFile() = default;

bool RandomAccessFile::valid() const {
  return state_->regularFile;
}

std::uint64_t RandomAccessFile::size() const {
  struct stat info {};
  if (::fstat(state_->descriptor, &info) != 0)
    failFromHostError(errno, IoDirection::kRead, hostPath_, "read", shownName_);
  return static_cast<std::uint64_t>(info.st_size);
}

std::size_t RandomAccessFile::readAt(std::uint64_t offset, char* into, std::size_t count) const {
  std::size_t taken = 0;
  while (taken < count) {
    const ssize_t n = ::pread(state_->descriptor, into + taken, count - taken,
                              static_cast<off_t>(offset + taken));
    // The end of the file: asking for 10 bytes where 5 are left returns 5, and an offset at or
    // past the end returns 0.
    if (n == 0) break;
    if (n > 0) {
      // pread may give fewer bytes than asked, so the loop goes on behind those already taken.
      taken += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      failFromHostError(errno, IoDirection::kRead, hostPath_, "read", shownName_);
    }
  }
  return taken;
}

}  // namespace orb
