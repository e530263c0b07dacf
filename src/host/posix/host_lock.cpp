#include "host/host_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "host/interrupts.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"

namespace orb {
namespace {

struct HeldLock {
  UniqueFd descriptor;
  std::string path;
  int interruptId = -1;
};

HeldLock& heldLock() {
  static HeldLock held;
  return held;
}

// The lock's file as it stands, or a new one, readable by every user so that
// every user's run takes turns by it; never through a link, never blocking
// on a FIFO planted in its place.
UniqueFd openLockFile(const std::string& path, int& error) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (;;) {
    UniqueFd existing(retryInterrupted([&] { return ::open(path.c_str(), kFlags); }));
    if (existing.valid() || errno != ENOENT) {
      error = existing.valid() ? 0 : errno;
      return existing;
    }
    UniqueFd made(
        retryInterrupted([&] { return ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0444); }));
    if (made.valid()) {
      ::fchmod(made.get(), 0444);  // the umask narrowed it, maybe
      error = 0;
      return made;
    }
    if (errno != EEXIST) {
      error = errno;
      return made;
    }
  }
}

}  // namespace

LockTry tryHostLock(const std::string& hostPath) {
  HeldLock& held = heldLock();
  if (held.descriptor.valid()) return LockTry::kHeldElsewhere;
  // A holder removes the file before it gives the lock up: a lock taken on a
  // file that no longer stands under the name holds nothing, and is tried anew.
  for (;;) {
    int error = 0;
    UniqueFd descriptor = openLockFile(hostPath, error);
    if (!descriptor.valid()) {
      // A folder that takes no new file has no lock; a file there that this
      // user may not open, or a link in its place, is refused.
      const bool there = error == EACCES || error == ELOOP || error == EPERM;
      struct stat info {};
      return there && ::lstat(hostPath.c_str(), &info) == 0 ? LockTry::kRefused : LockTry::kNotMade;
    }
    struct stat opened {};
    if (::fstat(descriptor.get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      return LockTry::kRefused;
    }
    if (retryInterrupted([&] { return ::flock(descriptor.get(), LOCK_EX | LOCK_NB); }) != 0) {
      return errno == EWOULDBLOCK ? LockTry::kHeldElsewhere : LockTry::kNotMade;
    }
    struct stat named {};
    if (retryInterrupted([&] { return ::lstat(hostPath.c_str(), &named); }) != 0 ||
        named.st_ino != opened.st_ino || named.st_dev != opened.st_dev) {
      continue;
    }
    held.descriptor = std::move(descriptor);
    held.path = hostPath;
    held.interruptId = rememberTemporaryFile(hostPath);
    return LockTry::kTaken;
  }
}

void releaseHostLock() noexcept {
  HeldLock& held = heldLock();
  if (!held.descriptor.valid()) return;
  InterruptsHeld interruptsHeld;
  ::unlink(held.path.c_str());
  forgetTemporaryFile(held.interruptId);
  held.interruptId = -1;
  held.descriptor.reset();
}

std::int64_t hostMillisecondsNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void hostPause(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace orb
