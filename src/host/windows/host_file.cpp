#include "host/host_file.h"

#include <windows.h>

#include "host/windows/last_error.h"
#include "host/windows/random_access_state.h"
#include "host/windows/unique_handle.h"
#include "host/windows/win32_path.h"

namespace orb {

struct HostFile::State {
  UniqueHandle file;
};

HostFile::HostFile(const std::string& hostPath, std::string_view shownName)
    : state_(std::make_unique<State>()),
      hostPath_(hostPath),
      shownName_(shownName),
      buffer_(new char[kReadBufferSize]) {
  // A BBS node may have the callers log open, writing to it or even
  // renaming it: every sharing is allowed, so none of that stops the run.
  state_->file.reset(::CreateFileW(win32PathOf(hostPath_).c_str(), GENERIC_READ,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A directory cannot be opened so: 5, as DOS gave.
  if (!state_->file.valid()) failFromLastError(IoDirection::kRead, hostPath_, "open", shownName);
  // A handle of its own: this one's file pointer stays.
  randomAccess_ = std::make_unique<RandomAccessFile>(
      std::make_unique<RandomAccessFile::State>(state_->file.get()), hostPath_, shownName_);
}

HostFile::~HostFile() = default;

std::string_view HostFile::next() {
  DWORD got = 0;
  if (!::ReadFile(state_->file.get(), buffer_.get(), static_cast<DWORD>(kReadBufferSize), &got,
                  nullptr)) {
    if (::GetLastError() == ERROR_HANDLE_EOF) return {};
    failFromLastError(IoDirection::kRead, hostPath_, "read", shownName_);
  }
  return {buffer_.get(), got};
}

}  // namespace orb
