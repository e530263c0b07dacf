#include "host/windows/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "host/interrupts.h"
#include "host/windows/host_path.h"
#include "host/windows/last_error.h"
#include "host/windows/temporary_files.h"
#include "host/windows/wide_text.h"

namespace orb {
namespace {

// Bytes handed to one WriteFile call; a DWORD counts them.
constexpr std::size_t kLargestWrite = 1 << 30;

// What a replacement keeps of the file it replaces, as the POSIX build keeps
// the permission bits: whether it is hidden, a system file, to be archived.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// Windows refuses to rename over a read-only file, but wine, run as root,
// does not; asking first gives 5 on both, before anything is written.
// Returns the target's attributes, INVALID_FILE_ATTRIBUTES for a new file.
DWORD requireReplaceable(const std::string& target, std::string_view operation,
                         std::string_view shownName) {
  const DWORD attributes = ::GetFileAttributesW(win32PathOf(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return attributes;  // new, or the create reports it
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    failFromHostError(ERROR_ACCESS_DENIED, IoDirection::kWrite, target, operation, shownName);
  }
  return attributes;
}

// The file that `target` finally names, through any symbolic link, so that
// the file is replaced there and the link stays, as writing through it
// would. A name that opens nothing is a new file (or a failure the create
// reports), and stays as it is.
std::string finalPathOf(const std::string& target) {
  const UniqueHandle file(::CreateFileW(
      win32PathOf(target).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) return target;
  constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
  const DWORD needed = ::GetFinalPathNameByHandleW(file.get(), nullptr, 0, kFlags);
  if (needed == 0) return target;
  std::wstring path(needed, L'\0');
  const DWORD length = ::GetFinalPathNameByHandleW(file.get(), path.data(), needed, kFlags);
  if (length == 0 || length >= needed) return target;
  path.resize(length);
  return utf8OfUtf16(path);
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : shownName_(shownName) {
  // A wide name stops at its first NUL and would name another file.
  if (hostTarget.find('\0') != std::string::npos) {
    failFromHostError(ERROR_INVALID_NAME, IoDirection::kWrite, hostTarget, "create", shownName_);
  }
  target_ = finalPathOf(hostTarget);
  const DWORD replaced = requireReplaceable(target_, "create", shownName_);
  if (replaced != INVALID_FILE_ATTRIBUTES) keptAttributes_ = replaced & kKeptAttributes;
  const std::string directory = hostDirectoryOf(target_);
  removeStaleTemporaryFiles(directory);
  // Held while the name is chosen and registered, so Ctrl-C cannot leave it behind.
  InterruptsHeld held;
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = temporaryFileIn(directory, attempt);
    // Delete sharing lets the Ctrl-C handler remove the file while it is being written.
    handle_.reset(::CreateFileW(win32PathOf(temporary_).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle_.valid()) break;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt > 1000) {
      temporary_.clear();
      ::SetLastError(error);
      failFromLastError(IoDirection::kWrite, target_, "create", shownName_);
    }
  }
  interruptId_ = rememberTemporaryFile(temporary_);
}

AtomicFile::~AtomicFile() {
  handle_.reset();
  if (!committed_ && !temporary_.empty()) ::DeleteFileW(win32PathOf(temporary_).c_str());
  forgetTemporaryFile(interruptId_);
  settle();
}

void AtomicFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kLargestWrite));
    DWORD written = 0;
    if (!::WriteFile(handle_.get(), bytes.data(), size, &written, nullptr)) {
      failFromLastError(IoDirection::kWrite, temporary_, "write", shownName_);
    }
    if (written == 0) {
      failFromHostError(ERROR_DISK_FULL, IoDirection::kWrite, temporary_, "write", shownName_);
    }
    bytes.remove_prefix(written);
  }
}

// Before any file of a pair is moved into place, each is flushed and closed:
// a failure there leaves every earlier file.
void AtomicFile::prepare() {
  if (!::FlushFileBuffers(handle_.get())) {
    failFromLastError(IoDirection::kWrite, temporary_, "write", shownName_);
  }
  if (!::CloseHandle(handle_.release())) {
    failFromLastError(IoDirection::kWrite, temporary_, "close", shownName_);
  }
}

// A second name for the file being replaced, so that unpublish can put it
// back; a file system without hard links, or no file, leaves none.
void AtomicFile::keepEarlier() {
  if (::GetFileAttributesW(win32PathOf(target_).c_str()) == INVALID_FILE_ATTRIBUTES) return;
  const std::string directory = hostDirectoryOf(target_);
  for (unsigned attempt = 1000; attempt < 2000; ++attempt) {
    const std::string name = temporaryFileIn(directory, attempt);
    const int id = rememberTemporaryFile(name);
    if (::CreateHardLinkW(win32PathOf(name).c_str(), win32PathOf(target_).c_str(), nullptr)) {
      earlier_ = name;
      earlierId_ = id;
      return;
    }
    forgetTemporaryFile(id);
    const DWORD error = ::GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return;
  }
}

void AtomicFile::publish() {
  InterruptsHeld held;
  // The target may have become read-only while the file was written. What it
  // keeps is set before the move, so it is never without it; should the file
  // system refuse, the file has what any new file would.
  requireReplaceable(target_, "close", shownName_);
  if (keptAttributes_) {
    ::SetFileAttributesW(win32PathOf(temporary_).c_str(),
                         *keptAttributes_ != 0 ? *keptAttributes_ : FILE_ATTRIBUTE_NORMAL);
  }
  if (!::MoveFileExW(win32PathOf(temporary_).c_str(), win32PathOf(target_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failFromLastError(IoDirection::kWrite, target_, "close", shownName_);
  }
  committed_ = true;
  forgetTemporaryFile(interruptId_);
  interruptId_ = -1;
}

void AtomicFile::unpublish() noexcept {
  if (!committed_) return;
  InterruptsHeld held;
  if (!earlier_.empty()) {
    if (::MoveFileExW(win32PathOf(earlier_).c_str(), win32PathOf(target_).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      earlier_.clear();
      forgetTemporaryFile(earlierId_);
      earlierId_ = -1;
    }
  }
  committed_ = false;
  temporary_.clear();
}

void AtomicFile::settle() noexcept {
  if (!earlier_.empty()) ::DeleteFileW(win32PathOf(earlier_).c_str());
  earlier_.clear();
  forgetTemporaryFile(earlierId_);
  earlierId_ = -1;
}

}  // namespace orb
