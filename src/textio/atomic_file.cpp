#include "textio/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "textio/host_errors.h"
#include "textio/host_path.h"
#include "textio/interrupt.h"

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
    failFromErrno(EISDIR, IoDirection::kWrite, target, "create", shownName);
  if (::access(target.c_str(), W_OK) != 0) {
    failFromErrno(errno, IoDirection::kWrite, target, "create", shownName);
  }
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : target_(followLink(hostTarget)), shownName_(shownName) {
  if (target_.find('\0') != std::string::npos) {
    failFromErrno(EINVAL, IoDirection::kWrite, target_, "create", shownName_);
  }
  requireReplaceable(target_, shownName_);
  const std::string directory = hostDirectoryOf(target_);
  // Blocked while the name is chosen and registered, so Ctrl-C cannot leave it behind.
  InterruptsHeld held;
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = directory + "/.OrbStats-" + std::to_string(::getpid()) + "-" +
                 std::to_string(attempt) + ".tmp";
    // 0666 less the umask, the permissions a plain create gives.
    descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor_ >= 0) break;
    if (errno != EEXIST || attempt > 1000) {
      const int error = errno;
      temporary_.clear();
      failFromErrno(error, IoDirection::kWrite, target_, "create", shownName_);
    }
  }
  interruptSlot_ = rememberTemporaryFile(temporary_);
}

AtomicFile::~AtomicFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  forgetTemporaryFile(interruptSlot_);
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(descriptor_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failFromErrno(n < 0 ? errno : ENOSPC, IoDirection::kWrite, temporary_, "write", shownName_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void AtomicFile::commit() {
  if (::fsync(descriptor_) != 0) {
    failFromErrno(errno, IoDirection::kWrite, temporary_, "write", shownName_);
  }
  const int descriptor = descriptor_;
  descriptor_ = -1;
  if (::close(descriptor) != 0) {
    failFromErrno(errno, IoDirection::kWrite, temporary_, "close", shownName_);
  }
  {
    InterruptsHeld held;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      failFromErrno(errno, IoDirection::kWrite, target_, "close", shownName_);
    }
    committed_ = true;
    forgetTemporaryFile(interruptSlot_);
    interruptSlot_ = -1;
  }
  // The rename itself reaches the disk with the directory; some file systems
  // cannot sync a directory, and the file is in place either way.
  const int directory =
      ::open(hostDirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
}

}  // namespace orb
