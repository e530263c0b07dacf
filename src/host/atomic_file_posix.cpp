#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "host/atomic_file.h"
#include "host/errors.h"
#include "host/host_path.h"
#include "host/interrupts.h"

namespace orb {
namespace {

// A link is replaced at the file it points to, as writing through it would.
std::string followLink(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return target;
  char resolved[PATH_MAX];
  if (::realpath(target.c_str(), resolved) == nullptr) return target;
  return resolved;
}

void requireReplaceable(const std::string& target, std::string_view shownName) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return;  // a new file
  if (S_ISDIR(info.st_mode))
    failFromHostError(EISDIR, IoDirection::kWrite, target, "create", shownName);
  if (::access(target.c_str(), W_OK) != 0) {
    failFromHostError(errno, IoDirection::kWrite, target, "create", shownName);
  }
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : target_(followLink(hostTarget)), shownName_(shownName) {
  if (target_.find('\0') != std::string::npos) {
    failFromHostError(EINVAL, IoDirection::kWrite, target_, "create", shownName_);
  }
  requireReplaceable(target_, shownName_);
  const std::string directory = hostDirectoryOf(target_);
  // Blocked while the name is chosen and registered, so Ctrl-C cannot leave it behind.
  InterruptsHeld held;
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = directory + "/.OrbStats-" + std::to_string(::getpid()) + "-" +
                 std::to_string(attempt) + ".tmp";
    // 0666 less the umask, the permissions a plain create gives.
    descriptor_.reset(::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (descriptor_.valid()) break;
    if (errno != EEXIST || attempt > 1000) {
      const int error = errno;
      temporary_.clear();
      failFromHostError(error, IoDirection::kWrite, target_, "create", shownName_);
    }
  }
  interruptSlot_ = rememberTemporaryFile(temporary_);
}

AtomicFile::~AtomicFile() {
  descriptor_.reset();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  forgetTemporaryFile(interruptSlot_);
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor_.get(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failFromHostError(n < 0 ? errno : ENOSPC, IoDirection::kWrite, temporary_, "write",
                        shownName_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::commit() {
  if (::fsync(descriptor_.get()) != 0) {
    failFromHostError(errno, IoDirection::kWrite, temporary_, "write", shownName_);
  }
  if (::close(descriptor_.release()) != 0) {
    failFromHostError(errno, IoDirection::kWrite, temporary_, "close", shownName_);
  }
  {
    InterruptsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      failFromHostError(errno, IoDirection::kWrite, target_, "close", shownName_);
    }
    committed_ = true;
    forgetTemporaryFile(interruptSlot_);
    interruptSlot_ = -1;
  }
  // The rename itself reaches the disk with the directory; some file systems
  // cannot sync a directory, and the file is in place either way.
  const UniqueFd directory(
      ::open(hostDirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
}

}  // namespace orb
