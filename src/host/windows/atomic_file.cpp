#include "host/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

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
  Claim claimEarlier() override;
  void releaseEarlier() noexcept override;
  bool keepEarlier() override;
  bool renamesOverEarlier() const override;
  StepFailure moveEarlierAside() override;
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
  UniqueHandle handle;
  // The earlier file, opened for delete while no other program had it open:
  // each later step on it goes through this handle, which no reader can refuse.
  UniqueHandle claim;
  std::string aside;                    // the earlier file's name while it is moved aside
  std::optional<DWORD> keptAttributes;  // of the file replaced; none for a new file
  int interruptId = -1;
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

// Renames the file that `handle` has open for delete; a taken name fails.
// The name is a whole path: wine takes a bare one as the current folder's.
bool renameByHandle(HANDLE handle, const std::wstring& path) {
  const DWORD nameBytes = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = FALSE;
  info->RootDirectory = nullptr;
  info->FileNameLength = nameBytes;
  std::memcpy(info->FileName, path.data(), nameBytes);
  return ::SetFileInformationByHandle(handle, FileRenameInfo, info,
                                      static_cast<DWORD>(buffer.size())) != 0;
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

// Refused, in use, while another program has the file open without
// letting it be deleted; once granted, no such open is, until settle.
Claim AtomicFile::claimEarlier() {
  State& file = *state_;
  if (!file.keptAttributes || file.claim.valid()) return {};
  file.claim.reset(::CreateFileW(win32PathOf(file.target).c_str(), DELETE | SYNCHRONIZE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.claim.valid()) return {};
  const DWORD error = ::GetLastError();
  // Gone meanwhile: the new file takes a free name.
  if (error == ERROR_FILE_NOT_FOUND) return {};
  return {failureCodeForHostError(static_cast<int>(error), IoDirection::kWrite, file.target),
          hostErrorOf(static_cast<int>(error)).kind == HostErrorKind::kInUse};
}

void AtomicFile::releaseEarlier() noexcept {
  state_->claim.reset();
}

// The claimed file, moved aside, is the way back until settle.
bool AtomicFile::keepEarlier() {
  return state_->claim.valid();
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
    return stepFailureFromHostError(static_cast<int>(::GetLastError()), file.target, "close",
                                    file.shownName);
  }
  file.published = true;
  forgetTemporaryFile(file.interruptId);
  file.interruptId = -1;
  return {};
}

// A new file that a reader opened meanwhile stays, and the earlier one goes at settle.
void AtomicFile::restoreEarlier() noexcept {
  State& file = *state_;
  if (file.aside.empty()) return;
  InterruptsHeld held;
  if (file.published && !::DeleteFileW(win32PathOf(file.target).c_str())) return;
  file.published = false;
  if (renameByHandle(file.claim.get(), win32PathOf(file.target))) file.aside.clear();
}

// Without a claim the rename replaces the earlier file itself; a claimed one
// is open, and Windows replaces no open file, so it is moved aside first.
bool AtomicFile::renamesOverEarlier() const {
  return !state_->claim.valid();
}

// Under a temporary name beside it: should the run be cut before the new
// file is in, a later run's sweep removes it.
StepFailure AtomicFile::moveEarlierAside() {
  State& file = *state_;
  DWORD error = ERROR_FILE_EXISTS;
  int unused = -1;
  file.aside =
      takeTemporaryName(hostDirectoryOf(file.target), unused, [&](const std::string& name) {
        const bool made = renameByHandle(file.claim.get(), win32PathOf(name));
        error = ::GetLastError();
        return triedWith(made);
      });
  // Not removed at a failed run's end: it is the earlier file until settle.
  forgetTemporaryFile(unused);
  if (file.aside.empty()) {
    return stepFailureFromHostError(static_cast<int>(error), file.target, "close", file.shownName);
  }
  return {};
}

void AtomicFile::withdraw() noexcept {
  State& file = *state_;
  if (!file.published) return;
  InterruptsHeld held;
  ::DeleteFileW(win32PathOf(file.target).c_str());
}

// Through the claim, which no reader can refuse.
void AtomicFile::settle() noexcept {
  State& file = *state_;
  if (!file.aside.empty()) {
    FILE_DISPOSITION_INFO gone{TRUE};
    if (!::SetFileInformationByHandle(file.claim.get(), FileDispositionInfo, &gone, sizeof gone)) {
      ::DeleteFileW(win32PathOf(file.aside).c_str());
    }
    file.aside.clear();
  }
  file.claim.reset();
}

std::unique_ptr<Replacement> hostReplacementOf(const std::string& hostTarget,
                                               std::string_view shownName) {
  return std::make_unique<AtomicFile>(hostTarget, shownName);
}

}  // namespace orb
