#include "host/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>

#include "files/file_attributes.h"
#include "files/link_rules.h"
#include "host/errors.h"
#include "host/host_file.h"
#include "host/interrupts.h"
#include "host/temporary_file_directory.h"
#include "host/windows/last_error.h"
#include "host/windows/unique_handle.h"
#include "host/windows/wide_text.h"
#include "host/windows/win32_path.h"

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

struct AtomicFile::State {
  std::string target;
  std::string temporary;
  std::string shownName;
  std::string earlier;  // the replaced file's second name, while it is kept
  UniqueHandle handle;
  std::optional<DWORD> keptAttributes;  // of the file replaced; none for a new file
  int interruptId = -1;
  int earlierId = -1;
  bool published = false;
};

namespace {

// Bytes handed to one WriteFile call; a DWORD counts them.
constexpr std::size_t kLargestWrite = 1 << 30;

// Windows refuses to rename over a read-only file, but wine, run as root,
// does not: so the attribute is asked, and 5 given on both.
bool readOnlyOrDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && refusesReplacement(attributes);
}

// The file that `target` finally names, through any symbolic link, so that
// the file is replaced there and the link stays, as writing through it
// would. A name that opens nothing is a new file (or a failure the create
// reports), and stays as it is.
std::string finalPathOf(const std::string& target, std::string_view shownName) {
  const UniqueHandle file(::CreateFileW(
      win32PathOf(target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return target;
  // A reparse point is a link, and so is a name that opens a device (wine
  // shows a Unix link to one so): what it ends at must be a plain file.
  const DWORD named = ::GetFileAttributesW(win32PathOf(target).c_str());
  const bool onDisk = ::GetFileType(file.get()) == FILE_TYPE_DISK;
  LinkChain chain;
  chain.throughLink =
      !onDisk || (named != INVALID_FILE_ATTRIBUTES && (named & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
  BY_HANDLE_FILE_INFORMATION info{};
  chain.end = onDisk && ::GetFileInformationByHandle(file.get(), &info) &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0
                  ? LinkEnd::kRegular
                  : LinkEnd::kOther;
  if (linkRefused(chain)) {
    failFromHostError(ERROR_ACCESS_DENIED, IoDirection::kWrite, target, "create", shownName);
  }
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD needed = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, kFlags);
  if (needed == 0) return target;
  std::wstring path(needed, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file.get(), path.data(), needed, kFlags);
  if (length == 0 || length >= needed) return target;
  path.resize(length);
  return utf8OfUtf16(path);
}

NameTry triedWith(bool made) {
  if (made) return NameTry::kMade;
  const DWORD error = ::GetLastError();
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NameTry::kTaken
                                                                     : NameTry::kFailed;
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : state_(std::make_unique<State>()) {
  State& file = *state_;
  file.shownName = shownName;
  file.target = finalPathOf(hostTarget, shownName);
  const DWORD replaced = ::GetFileAttributesW(win32PathOf(file.target).c_str());
  if (replaced != INVALID_FILE_ATTRIBUTES) file.keptAttributes = keptAttributesOf(replaced);
}

void AtomicFile::create() {
  State& file = *state_;
  const std::string directory = hostDirectoryOf(file.target);
  removeStaleTemporaryFiles(directory);
  // Held while the name is chosen and registered, so Ctrl-C cannot leave it behind.
  InterruptsHeld held;
  DWORD error = ERROR_FILE_EXISTS;
  file.temporary = takeTemporaryName(directory, file.interruptId, [&](const std::string& name) {
    // Delete sharing lets the Ctrl-C handler remove the file while it is being written.
    file.handle.reset(::CreateFileW(win32PathOf(name).c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    error = ::GetLastError();
    return triedWith(file.handle.valid());
  });
  if (file.temporary.empty()) {
    failFromHostError(static_cast<int>(error), IoDirection::kWrite, file.target, "create",
                      file.shownName);
  }
}

AtomicFile::~AtomicFile() {
  State& file = *state_;
  file.handle.reset();
  if (!file.published && !file.temporary.empty()) {
    ::DeleteFileW(win32PathOf(file.temporary).c_str());
  }
  forgetTemporaryFile(file.interruptId);
  settle();
}

void AtomicFile::writeBytes(std::string_view bytes) {
  State& file = *state_;
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    DWORD written = 0;
    if (!::WriteFile(file.handle.get(), bytes.data(), size, &written, nullptr)) {
      failFromLastError(IoDirection::kWrite, file.temporary, "write", file.shownName);
    }
    if (written == 0) {
      failFromHostError(ERROR_DISK_FULL, IoDirection::kWrite, file.temporary, "write",
                        file.shownName);
    }
    bytes.remove_prefix(written);
  }
}

// Before any file of a pair is moved into place, each is flushed and closed:
// a failure there leaves every earlier file.
void AtomicFile::commitWritten() {
  State& file = *state_;
  if (!::FlushFileBuffers(file.handle.get())) {
    failFromLastError(IoDirection::kWrite, file.temporary, "write", file.shownName);
  }
  if (!::CloseHandle(file.handle.release())) {
    failFromLastError(IoDirection::kWrite, file.temporary, "close", file.shownName);
  }
}

std::unique_ptr<ByteSource> AtomicFile::readBack() {
  return std::make_unique<HostFile>(state_->temporary, state_->shownName);
}

std::string_view AtomicFile::shownName() const {
  return state_->shownName;
}

std::string AtomicFile::reportedName() const {
  return reportedHostPath(state_->target);
}

bool AtomicFile::replacesEarlier() const {
  return state_->keptAttributes.has_value();
}

bool AtomicFile::targetReadOnly() const {
  return readOnlyOrDirectory(::GetFileAttributesW(win32PathOf(state_->target).c_str()));
}

// A second name for the file being replaced; a file system without hard
// links, or no file, leaves none.
bool AtomicFile::keepEarlier() {
  State& file = *state_;
  if (!file.keptAttributes) return false;
  const std::wstring target = win32PathOf(file.target);
  file.earlier =
      takeTemporaryName(hostDirectoryOf(file.target), file.earlierId, [&](const std::string& name) {
        return triedWith(::CreateHardLinkW(win32PathOf(name).c_str(), target.c_str(), nullptr));
      });
  return !file.earlier.empty();
}

// What the file keeps is set before the move, so it is never without it;
// should the file system refuse, the file has what any new file would.
StepFailure AtomicFile::publish() {
  State& file = *state_;
  InterruptsHeld held;
  if (file.keptAttributes) {
    ::SetFileAttributesW(win32PathOf(file.temporary).c_str(),
                         *file.keptAttributes != 0 ? *file.keptAttributes : FILE_ATTRIBUTE_NORMAL);
  }
  if (!::MoveFileExW(win32PathOf(file.temporary).c_str(), win32PathOf(file.target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return {failureCodeForHostError(static_cast<int>(::GetLastError()), IoDirection::kWrite,
                                    file.target),
            "close", reportedHostPath(file.target)};
  }
  file.published = true;
  forgetTemporaryFile(file.interruptId);
  file.interruptId = -1;
  return {};
}

void AtomicFile::restoreEarlier() noexcept {
  State& file = *state_;
  if (!file.published || file.earlier.empty()) return;
  InterruptsHeld held;
  if (::MoveFileExW(win32PathOf(file.earlier).c_str(), win32PathOf(file.target).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    file.earlier.clear();
    forgetTemporaryFile(file.earlierId);
    file.earlierId = -1;
  }
}

void AtomicFile::withdraw() noexcept {
  State& file = *state_;
  if (!file.published) return;
  InterruptsHeld held;
  ::DeleteFileW(win32PathOf(file.target).c_str());
}

void AtomicFile::settle() noexcept {
  State& file = *state_;
  if (!file.earlier.empty()) ::DeleteFileW(win32PathOf(file.earlier).c_str());
  file.earlier.clear();
  forgetTemporaryFile(file.earlierId);
  file.earlierId = -1;
}

std::unique_ptr<Replacement> hostReplacementOf(const std::string& hostTarget,
                                               std::string_view shownName) {
  return std::make_unique<AtomicFile>(hostTarget, shownName);
}

}  // namespace orb
