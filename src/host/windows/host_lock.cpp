#include "host/host_lock.h"

#include <windows.h>

#include "host/windows/unique_handle.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

UniqueHandle& heldLock() {
  static UniqueHandle held;
  return held;
}

}  // namespace

// Opened with no sharing at all, which a DOS node's deny-all open of the same
// file meets too; Windows removes the file when the handle closes, and
// closes the handles of a process that ends, however it ends.
LockTry tryHostLock(const std::string& hostPath) {
  UniqueHandle& held = heldLock();
  if (held.valid()) return LockTry::kHeldElsewhere;
  const std::wstring path = win32PathOf(hostPath);
  held.reset(::CreateFileW(path.c_str(), GENERIC_READ | DELETE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  if (held.valid()) return LockTry::kTaken;
  const DWORD error = ::GetLastError();
  if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
    return LockTry::kHeldElsewhere;
  }
  // Denied on a file that is there: a holder's file on its way out, or a
  // read-only one that the wait then names.
  if (error == ERROR_ACCESS_DENIED &&
      ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    return LockTry::kHeldElsewhere;
  }
  return LockTry::kNotMade;
}

void releaseHostLock() noexcept {
  heldLock().reset();
}

std::int64_t hostMillisecondsNow() {
  return static_cast<std::int64_t>(::GetTickCount64());
}

void hostPause(unsigned milliseconds) {
  ::Sleep(milliseconds);
}

}  // namespace orb
