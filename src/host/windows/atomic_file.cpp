#include "host/windows/atomic_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "host/host_path.h"
#include "host/interrupts.h"
#include "host/windows/last_error.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

// Bytes handed to one WriteFile call; a DWORD counts them.
constexpr std::size_t kLargestWrite = 1 << 30;

// Windows refuses to rename over a read-only file, but wine, run as root,
// does not; asking first gives 5 on both, before anything is written.
void requireReplaceable(const std::string& target, std::string_view operation,
                        std::string_view shownName) {
  const DWORD attributes = ::GetFileAttributesW(win32PathOf(target).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // a new file, or a failure the create reports
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    failFromHostError(ERROR_ACCESS_DENIED, IoDirection::kWrite, target, operation, shownName);
  }
}

std::string temporaryNameIn(const std::string& directory, unsigned attempt) {
  std::string name = directory;
  if (name.back() != '\\' && name.back() != '/' && name.back() != ':') name += '\\';
  return name + ".OrbStats-" + std::to_string(::GetCurrentProcessId()) + "-" +
         std::to_string(attempt) + ".tmp";
}

}  // namespace

AtomicFile::AtomicFile(const std::string& hostTarget, std::string_view shownName)
    : target_(hostTarget), shownName_(shownName) {
  // A wide name stops at its first NUL and would name another file.
  if (target_.find('\0') != std::string::npos) {
    failFromHostError(ERROR_INVALID_NAME, IoDirection::kWrite, target_, "create", shownName_);
  }
  requireReplaceable(target_, "create", shownName_);
  const std::string directory = hostDirectoryOf(target_);
  // Held while the name is chosen and registered, so Ctrl-C cannot leave it behind.
  InterruptsHeld held;
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = temporaryNameIn(directory, attempt);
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
    const std::string name = temporaryNameIn(directory, attempt);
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
  // The target may have become read-only while the file was written.
  requireReplaceable(target_, "close", shownName_);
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
