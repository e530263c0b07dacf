#include "host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <optional>
#include <utility>

#include "files/link_rules.h"
#include "host/errors.h"
#include "host/host_path.h"
#include "host/interrupts.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"
#include "host/temporary_file_directory.h"

namespace orb {
namespace {

class AtomicFile final : public Replacement {
 public:
  struct State;

  AtomicFile(const std::string& hostTarget, std::string_view shownName);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void create() override;
  void writeBytes(std::string_view bytes) override;
  void commitWritten() override;
  std::unique_ptr<ByteSource> readBack() override;
  void markComplete() override;
  std::string_view shownName() const override;
  std::string reportedName() const override;
  bool replacesEarlier() const override;
  bool targetReadOnly() const override;
  bool keepEarlier() override;
  StepFailure publish() override;
  void restoreEarlier() noexcept override;
  void withdraw() noexcept override;
  void settle() noexcept override;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace

// Where the host allows, the file has no name until just before the rename
// (O_TMPFILE), so even a kill leaves nothing behind; elsewhere it is written
// under a temporary name.
struct AtomicFile::State {
  std::string target;
  std::string temporary;  // empty while the file has no name
  std::string shownName;
  std::optional<struct stat> replaced;      // the target as it was; none for a new file
  std::optional<std::string> earlierBytes;  // the replaced file, for restoreEarlier
  UniqueFd descriptor;
  bool unnamed = false;
  int interruptId = -1;
  bool published = false;

  [[noreturn]] void failCreating(int error) const {
    failFromHostError(error, IoDirection::kWrite, target, "create", shownName);
  }
  StepFailure failureOf(int error, std::string_view operation) const {
    // Named as failFromHostError names it.
    return {failureCodeForHostError(error, IoDirection::kWrite, target), std::string(operation),
            reportedHostPath(target)};
  }
  // Closes and removes the file unless it was put in place.
  void discard() noexcept {
    descriptor.reset();
    if (!published && !temporary.empty()) ::unlink(temporary.c_str());
    forgetTemporaryFile(interruptId);
    interruptId = -1;
  }
};

namespace {

// As many links in a row as the kernel itself follows before ELOOP.
constexpr int kMaxLinks = 40;

// The link at `path` read through a descriptor of the link itself, so that
// its owner and its text are those of one and the same link; -1 on failure.
ssize_t readLink(const std::string& path, std::string& text, struct stat& link) {
  text.assign(PATH_MAX, '\0');
#ifdef O_PATH
  const UniqueFd descriptor(
      retryInterrupted([&] { return ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC); }));
  if (descriptor.valid() && ::fstat(descriptor.get(), &link) == 0 && S_ISLNK(link.st_mode)) {
    return retryInterrupted(
        [&] { return ::readlinkat(descriptor.get(), "", text.data(), text.size()); });
  }
#endif
  if (retryInterrupted([&] { return ::lstat(path.c_str(), &link); }) != 0) return -1;
  return retryInterrupted([&] { return ::readlink(path.c_str(), text.data(), text.size()); });
}

// A link is replaced at the file it points to, as writing through it would;
// a dangling link gets its target created, as a plain create would, and the
// link stays. A chain that the link rule refuses (files/link_rules.h) ends
// the run with 5, nothing touched.
std::string followLinks(std::string path, std::string_view shownName) {
  LinkChain chain;
  const uid_t self = ::geteuid();
  const std::string named = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info {};
    if (retryInterrupted([&] { return ::lstat(path.c_str(), &info); }) != 0 ||
        !S_ISLNK(info.st_mode)) {
      // Not a link, or a name the checks that follow report on.
      if (chain.throughLink) {
        const bool there = retryInterrupted([&] { return ::lstat(path.c_str(), &info); }) == 0;
        chain.end = !there                  ? LinkEnd::kMissing
                    : S_ISREG(info.st_mode) ? LinkEnd::kRegular
                                            : LinkEnd::kOther;
        if (linkRefused(chain))
          failFromHostError(EACCES, IoDirection::kWrite, named, "create", shownName);
      }
      return path;
    }
    std::string link;
    struct stat linkInfo {};
    const ssize_t n = readLink(path, link, linkInfo);
    if (n < 0) failFromHostError(errno, IoDirection::kWrite, path, "create", shownName);
    chain.throughLink = true;
    chain.ownedByAnother =
        chain.ownedByAnother || (linkInfo.st_uid != self && linkInfo.st_uid != 0);
    link.resize(static_cast<std::size_t>(n));
    if (link.empty() || link.front() != '/') link.insert(0, hostDirectoryOf(path) + "/");
    path = link;
  }
  failFromHostError(ELOOP, IoDirection::kWrite, path, "create", shownName);
}

// The target as it stands, for the permissions it passes on; none for a new file.
std::optional<struct stat> existingTarget(const AtomicFile::State& file) {
  struct stat info {};
  if (retryInterrupted([&] { return ::stat(file.target.c_str(), &info); }) != 0) {
    // A missing file is a new one (a missing directory is reported by the create);
    // any other error, a name too long for the host say, is the create's own.
    if (errno == ENOENT) return std::nullopt;
    file.failCreating(errno);
  }
  if (S_ISDIR(info.st_mode)) file.failCreating(EISDIR);
  // A file the user may not write is refused by beginReplacement's rule.
  if (retryInterrupted([&] { return ::access(file.target.c_str(), W_OK); }) != 0 &&
      errno != EACCES) {
    file.failCreating(errno);
  }
  return info;
}

// The group first: changing it clears the set-ID bits that the mode then puts
// back. The host refuses another group to a user who is neither root nor in
// it, and a FAT file system refuses modes it cannot keep; the file then has
// what any new file would, as the replace itself must not fail for it.
// Returns the error that stops the replace, 0 for none.
int keepPermissionsOf(const struct stat& replaced, int descriptor) {
  const uid_t owner = ::geteuid() == 0 ? replaced.st_uid : static_cast<uid_t>(-1);
  if (retryInterrupted([&] { return ::fchown(descriptor, owner, replaced.st_gid); }) != 0 &&
      errno != EPERM) {
    return errno;
  }
  if (retryInterrupted([&] { return ::fchmod(descriptor, replaced.st_mode & 07777); }) != 0 &&
      errno != EPERM) {
    return errno;
  }
  return 0;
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
      [&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); }));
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

// The file as the disk holds it, read at offsets on the descriptor it was
// written through, which leaves that alone; a failure is named as the
// target's, the file's own name being a temporary one or none at all.
class ReadBack : public ByteSource {
 public:
  explicit ReadBack(const AtomicFile::State& file) : file_(file) {}
  std::string_view next() override {
    const ssize_t n = retryInterrupted(
        [&] { return ::pread(file_.descriptor.get(), buffer_, sizeof buffer_, offset_); });
    if (n < 0) failFromHostError(errno, IoDirection::kRead, file_.target, "read", file_.shownName);
    offset_ += n;
    return {buffer_, static_cast<std::size_t>(n)};
  }

 private:
  const AtomicFile::State& file_;
  off_t offset_ = 0;
  char buffer_[8192];
};

NameTry triedWith(bool made) {
  if (made) return NameTry::kMade;
  return errno == EEXIST ? NameTry::kTaken : NameTry::kFailed;
}

// A new file under a temporary name, its error 0 when made. The signals are
// held throughout, so Ctrl-C finds every file that was made.
int createNamed(AtomicFile::State& file, const std::string& directory) {
  InterruptsHeld held;
  int error = EEXIST;
  file.temporary = takeTemporaryName(directory, file.interruptId, [&](const std::string& name) {
    // 0666 less the umask, the permissions a plain create gives.
    file.descriptor.reset(retryInterrupted(
        [&] { return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
    error = file.descriptor.valid() ? 0 : errno;
    return triedWith(file.descriptor.valid());
  });
  return error;
}

// The unnamed file gets a temporary name in the directory (a name cannot be
// given over an existing file), registered so that Ctrl-C removes it.
int nameUnnamedFile(AtomicFile::State& file, const std::string& directory) {
  const std::string procPath = procPathOf(file.descriptor.get());
  int error = EEXIST;
  file.temporary = takeTemporaryName(directory, file.interruptId, [&](const std::string& name) {
    int linked = retryInterrupted([&] {
      return ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
    });
    // Without /proc any more, the descriptor itself, which needs CAP_DAC_READ_SEARCH.
    if (linked != 0 && errno == ENOENT) {
      linked = retryInterrupted([&] {
        return ::linkat(file.descriptor.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
      });
    }
    error = linked == 0 ? 0 : errno;
    return triedWith(linked == 0);
  });
  return error;
}

// The rename itself reaches the disk with the directory; some file systems
// cannot sync a directory, and the file is in place either way.
void syncDirectory(const std::string& target) noexcept {
  const UniqueFd directoryFd(retryInterrupted(
      [&] { return ::open(hostDirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  if (directoryFd.valid()) retryInterrupted([&] { return ::fsync(directoryFd.get()); });
}

// `bytes` as the file `target`, with `mode`, replaced as safely as any file;
// false when a step fails, the target then as it was.
bool writeBack(const std::string& target, std::string_view bytes, const struct stat& mode) {
  int interruptId = -1;
  UniqueFd descriptor;
  const std::string temporary =
      takeTemporaryName(hostDirectoryOf(target), interruptId, [&](const std::string& name) {
        descriptor.reset(retryInterrupted(
            [&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }));
        return triedWith(descriptor.valid());
      });
  if (temporary.empty()) return false;
  bool written = keepPermissionsOf(mode, descriptor.get()) == 0;
  while (written && !bytes.empty()) {
    const ssize_t n =
        retryInterrupted([&] { return ::write(descriptor.get(), bytes.data(), bytes.size()); });
    written = n > 0;
    if (written) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  written = written && retryInterrupted([&] { return ::fsync(descriptor.get()); }) == 0 &&
            ::close(descriptor.release()) == 0 &&
            retryInterrupted([&] { return ::rename(temporary.c_str(), target.c_str()); }) == 0;
  descriptor.reset();
  if (!written) ::unlink(temporary.c_str());
  forgetTemporaryFile(interruptId);
  return written;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : state_(std::make_unique<State>()) {
  State& file = *state_;
  file.shownName = shownName;
  file.target = followLinks(hostTarget, shownName);
  file.replaced = existingTarget(file);
}

void AtomicFile::create() {
  State& file = *state_;
  const std::string directory = hostDirectoryOf(file.target);
  removeStaleTemporaryFiles(directory);
  file.descriptor = openUnnamed(directory);
  file.unnamed = file.descriptor.valid();
  int error = file.unnamed ? 0 : createNamed(file, directory);
  if (error == 0 && file.replaced) error = keepPermissionsOf(*file.replaced, file.descriptor.get());
  if (error != 0) {
    // A failure unwinds nothing: what was made goes here.
    file.discard();
    file.failCreating(error);
  }
}

AtomicFile::~AtomicFile() {
  if (state_->published) syncDirectory(state_->target);
  state_->discard();
}

void AtomicFile::writeBytes(std::string_view bytes) {
  State& file = *state_;
  while (!bytes.empty()) {
    const ssize_t n = retryInterrupted(
        [&] { return ::write(file.descriptor.get(), bytes.data(), bytes.size()); });
    if (n <= 0) {
      failFromHostError(n < 0 ? errno : ENOSPC, IoDirection::kWrite, file.target, "write",
                        file.shownName);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Before any file of a pair is put in place, each is on the disk: a failure
// of the sync, or of the close of a named file once read back (synced
// already; a close that a signal interrupted has closed the file all the
// same), leaves every earlier file.
void AtomicFile::commitWritten() {
  State& file = *state_;
  if (retryInterrupted([&] { return ::fsync(file.descriptor.get()); }) != 0) {
    failFromHostError(errno, IoDirection::kWrite, file.target, "write", file.shownName);
  }
}

void AtomicFile::markComplete() {
  State& file = *state_;
  if (!file.unnamed && ::close(file.descriptor.release()) != 0 && errno != EINTR) {
    failFromHostError(errno, IoDirection::kWrite, file.target, "close", file.shownName);
  }
}

std::unique_ptr<ByteSource> AtomicFile::readBack() {
  return std::make_unique<ReadBack>(*state_);
}

std::string_view AtomicFile::shownName() const {
  return state_->shownName;
}

std::string AtomicFile::reportedName() const {
  return reportedHostPath(state_->target);
}

bool AtomicFile::replacesEarlier() const {
  return state_->replaced.has_value();
}

// Root may write any file; the check is the create's, made again.
bool AtomicFile::targetReadOnly() const {
  return retryInterrupted([&] { return ::access(state_->target.c_str(), W_OK); }) != 0 &&
         (errno == EACCES || errno == EROFS);
}

// The earlier file's bytes, for restoreEarlier to write back. A second name
// would do it without the copy, but a kill while it exists would leave it
// behind. One that cannot be read, or is over kLargestEarlierCopy, is not kept.
bool AtomicFile::keepEarlier() {
  State& file = *state_;
  if (!file.replaced) return false;
  const UniqueFd earlier(
      retryInterrupted([&] { return ::open(file.target.c_str(), O_RDONLY | O_CLOEXEC); }));
  struct stat info {};
  if (!earlier.valid() || ::fstat(earlier.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) > kLargestEarlierCopy) {
    return false;
  }
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = retryInterrupted(
        [&] { return ::read(earlier.get(), bytes.data() + got, bytes.size() - got); });
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  file.earlierBytes = std::move(bytes);
  return true;
}

// An unnamed file is named only now: a kill between its name and the rename
// would leave the name behind, so nothing else stands between them. A failure
// here leaves this file's target as it was.
StepFailure AtomicFile::publish() {
  State& file = *state_;
  InterruptsHeld held;
  if (file.unnamed) {
    const int error = nameUnnamedFile(file, hostDirectoryOf(file.target));
    if (error != 0) return file.failureOf(error, "close");
  }
  if (retryInterrupted([&] { return ::rename(file.temporary.c_str(), file.target.c_str()); }) !=
      0) {
    return file.failureOf(errno, "close");
  }
  file.published = true;
  forgetTemporaryFile(file.interruptId);
  file.interruptId = -1;
  // The file was synced before it took its place: a close that reports an
  // error now loses nothing, and the pair must not be broken for it.
  if (file.unnamed) ::close(file.descriptor.release());
  return {};
}

// Should the write back fail too, the new file stays.
void AtomicFile::restoreEarlier() noexcept {
  State& file = *state_;
  if (!file.published || !file.earlierBytes || !file.replaced) return;
  InterruptsHeld held;
  writeBack(file.target, *file.earlierBytes, *file.replaced);
}

void AtomicFile::withdraw() noexcept {
  State& file = *state_;
  if (!file.published) return;
  ::unlink(file.target.c_str());
}

void AtomicFile::settle() noexcept {
  state_->earlierBytes.reset();
}

std::unique_ptr<Replacement> hostReplacementOf(const std::string& hostTarget,
                                               std::string_view shownName) {
  return std::make_unique<AtomicFile>(hostTarget, shownName);
}

}  // namespace orb
