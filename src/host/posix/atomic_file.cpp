#include "host/posix/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include "host/errors.h"
#include "host/interrupts.h"
#include "host/posix/host_path.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/temporary_files.h"

namespace orb {
namespace {

// Temporary names are numbered on from the last one taken, so that the names
// of a pair seldom meet (each meeting costs a call while a name is out).
unsigned nextTemporaryNumber = 0;

// As many links in a row as the kernel itself follows before ELOOP.
constexpr int kMaxLinks = 40;

// A link is replaced at the file it points to, as writing through it would;
// a dangling link gets its target created, as a plain create would, and the
// link stays.
std::string followLinks(std::string path, std::string_view shownName) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (retryInterrupted([&] { return ::lstat(path.c_str(), &info); }) != 0 ||
        !S_ISLNK(info.st_mode)) {
      return path;  // not a link, or a name the checks that follow report on
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n =
        retryInterrupted([&] { return ::readlink(path.c_str(), link.data(), link.size()); });
    if (n < 0) failFromHostError(errno, IoDirection::kWrite, path, "create", shownName);
    link.resize(static_cast<std::size_t>(n));
    if (link.empty() || link.front() != '/') link.insert(0, hostDirectoryOf(path) + "/");
    path = link;
  }
  failFromHostError(ELOOP, IoDirection::kWrite, path, "create", shownName);
}

// The target as it stands, for the permissions it passes on; none for a new file.
std::optional<struct stat> existingTarget(const std::string& target, std::string_view shownName) {
  struct stat info {};
  if (retryInterrupted([&] { return ::stat(target.c_str(), &info); }) != 0) {
    // A missing file is a new one (a missing directory is reported by the create);
    // any other error, a name too long for the host say, is the create's own.
    if (errno == ENOENT) return std::nullopt;
    failFromHostError(errno, IoDirection::kWrite, target, "create", shownName);
  }
  if (S_ISDIR(info.st_mode))
    failFromHostError(EISDIR, IoDirection::kWrite, target, "create", shownName);
  if (retryInterrupted([&] { return ::access(target.c_str(), W_OK); }) != 0) {
    failFromHostError(errno, IoDirection::kWrite, target, "create", shownName);
  }
  return info;
}

// The group first: changing it clears the set-ID bits that the mode then puts
// back. The host refuses another group to a user who is neither root nor in
// it, and a FAT file system refuses modes it cannot keep; the file then has
// what any new file would, as the replace itself must not fail for it.
void keepPermissionsOf(const struct stat& replaced, int descriptor, const std::string& target,
                       std::string_view shownName) {
  const uid_t owner = ::geteuid() == 0 ? replaced.st_uid : static_cast<uid_t>(-1);
  if (retryInterrupted([&] { return ::fchown(descriptor, owner, replaced.st_gid); }) != 0 &&
      errno != EPERM) {
    failFromHostError(errno, IoDirection::kWrite, target, "create", shownName);
  }
  if (retryInterrupted([&] { return ::fchmod(descriptor, replaced.st_mode & 07777); }) != 0 &&
      errno != EPERM) {
    failFromHostError(errno, IoDirection::kWrite, target, "create", shownName);
  }
}

std::string procPathOf(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

// An unnamed file in `directory`, or none where the host refuses one, or has
// no /proc through which to name it later. Whatever the refusal, the named
// create that follows says whether a file can be made there at all.
UniqueFd openUnnamed(const std::string& directory) {
#ifdef O_TMPFILE
  // 0666 less the umask, the permissions a plain create gives.
  UniqueFd descriptor(retryInterrupted(
      [&] { return ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666); }));
  if (descriptor.valid() &&
      retryInterrupted([&] { return ::access(procPathOf(descriptor.get()).c_str(), F_OK); }) != 0) {
    descriptor.reset();
  }
  return descriptor;
#else
  (void)directory;
  return UniqueFd();
#endif
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : shownName_(shownName) {
  // The C library would end the name at a NUL and find another file.
  if (hostTarget.find('\0') != std::string::npos) {
    failFromHostError(EINVAL, IoDirection::kWrite, "", "create", shownName_);
  }
  target_ = followLinks(hostTarget, shownName_);
  const std::optional<struct stat> replaced = existingTarget(target_, shownName_);
  replacing_ = replaced.has_value();
  const std::string directory = hostDirectoryOf(target_);
  removeStaleTemporaryFiles(directory);
  descriptor_ = openUnnamed(directory);
  unnamed_ = descriptor_.valid();
  // A constructor that fails is never destroyed: what it made goes here.
  try {
    if (!unnamed_) createNamed(directory);
    if (replaced) keepPermissionsOf(*replaced, descriptor_.get(), target_, shownName_);
  } catch (...) {
    discard();
    throw;
  }
}

// Tries temporary names in `directory` until `tryName` makes one, each
// registered first so that Ctrl-C finds it, and returns that name. Any error
// but a name already taken fails as `operation` on the target would.
template <class TryName>
std::string AtomicFile::takeTemporaryName(const std::string& directory, std::string_view operation,
                                          int& interruptId, TryName tryName) {
  for (unsigned attempt = 0;; ++attempt) {
    std::string name = temporaryFileIn(directory, nextTemporaryNumber++);
    interruptId = rememberTemporaryFile(name);
    if (tryName(name)) return name;
    const int error = errno;
    forgetTemporaryFile(interruptId);
    interruptId = -1;
    if (error != EEXIST || attempt > 1000) {
      failFromHostError(error, IoDirection::kWrite, target_, operation, shownName_);
    }
  }
}

// Each name is registered before the file exists and the signals are held
// throughout, so Ctrl-C finds every file that was made.
void AtomicFile::createNamed(const std::string& directory) {
  InterruptsHeld held;
  temporary_ = takeTemporaryName(directory, "create", interruptId_, [&](const std::string& name) {
    // 0666 less the umask, the permissions a plain create gives.
    descriptor_.reset(retryInterrupted(
        [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
    return descriptor_.valid();
  });
}

void AtomicFile::discard() noexcept {
  descriptor_.reset();
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
  forgetTemporaryFile(interruptId_);
  interruptId_ = -1;
}

AtomicFile::~AtomicFile() {
  if (committed_) syncDirectory();
  discard();
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n =
        retryInterrupted([&] { return ::write(descriptor_.get(), bytes.data(), bytes.size()); });
    if (n <= 0) {
      failFromHostError(n < 0 ? errno : ENOSPC, IoDirection::kWrite, target_, "write", shownName_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// The unnamed file gets a temporary name in the directory (a name cannot be
// given over an existing file), registered so that Ctrl-C removes it.
void AtomicFile::nameUnnamedFile(const std::string& directory) {
  const std::string procPath = procPathOf(descriptor_.get());
  temporary_ = takeTemporaryName(directory, "close", interruptId_, [&](const std::string& name) {
    int linked = retryInterrupted([&] {
      return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    });
    // Without /proc any more, the descriptor itself, which needs CAP_DAC_READ_SEARCH.
    if (linked != 0 && errno == ENOENT) {
      linked = retryInterrupted(
          [&] { return ::linkat(descriptor_.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH); });
    }
    return linked == 0;
  });
}

// Synced already; a close that a signal interrupted has closed the file all the same.
void AtomicFile::closeSynced() {
  if (::close(descriptor_.release()) != 0 && errno != EINTR) {
    failFromHostError(errno, IoDirection::kWrite, target_, "close", shownName_);
  }
}

// The earlier file's bytes, for unpublish to write back. A second name would
// do it without the copy, but a kill while it exists would leave it behind.
// One that cannot be read, or is larger than a bulletin can be, is replaced
// alone, as a single file is.
void AtomicFile::keepEarlier() {
  constexpr off_t kLargestKept = 1 << 20;
  if (!replacing_) return;
  const UniqueFd earlier(
      retryInterrupted([&] { return ::open(target_.c_str(), O_RDONLY | O_CLOEXEC); }));
  struct stat info {};
  if (!earlier.valid() || ::fstat(earlier.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kLargestKept) {
    return;
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = retryInterrupted(
        [&] { return ::read(earlier.get(), bytes.data() + got, bytes.size() - got); });
    if (n <= 0) return;
    got += static_cast<std::size_t>(n);
  }
  earlierBytes_ = std::move(bytes);
}

// Before any file of a pair is put in place, each is on the disk: a failure
// of the sync, or of the close of a named file, leaves every earlier file.
void AtomicFile::prepare() {
  if (retryInterrupted([&] { return ::fsync(descriptor_.get()); }) != 0) {
    failFromHostError(errno, IoDirection::kWrite, target_, "write", shownName_);
  }
  if (!unnamed_) closeSynced();
}

// An unnamed file is named only now: a kill between its name and the rename
// would leave the name behind, so nothing else stands between them. A failure
// here leaves this file's target as it was; unpublish puts back those of the
// pair already in place.
void AtomicFile::publish() {
  InterruptsHeld held;
  if (unnamed_) nameUnnamedFile(hostDirectoryOf(target_));
  if (retryInterrupted([&] { return ::rename(temporary_.c_str(), target_.c_str()); }) != 0) {
    failFromHostError(errno, IoDirection::kWrite, target_, "close", shownName_);
  }
  committed_ = true;
  forgetTemporaryFile(interruptId_);
  interruptId_ = -1;
  // The file was synced before it took its place: a close that reports an
  // error now loses nothing, and the pair must not be broken for it.
  if (unnamed_) ::close(descriptor_.release());
}

// The earlier file comes back as a file of its own, replaced as safely as
// any; should that fail too, the new file stays.
void AtomicFile::unpublish() noexcept {
  if (!committed_) return;
  InterruptsHeld held;
  try {
    if (earlierBytes_) {
      AtomicFile earlier(target_, shownName_);
      earlier.write(*earlierBytes_);
      earlier.commit();
    } else if (!replacing_) {
      ::unlink(target_.c_str());
    }
  } catch (...) {
  }
  committed_ = false;
  temporary_.clear();
}

void AtomicFile::settle() noexcept {
  earlierBytes_.reset();
}

// The rename itself reaches the disk with the directory; some file systems
// cannot sync a directory, and the file is in place either way.
void AtomicFile::syncDirectory() noexcept {
  const UniqueFd directoryFd(retryInterrupted([&] {
    return ::open(hostDirectoryOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }));
  if (directoryFd.valid()) retryInterrupted([&] { return ::fsync(directoryFd.get()); });
}

}  // namespace orb
