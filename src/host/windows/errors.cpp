#include "host/errors.h"

#include <windows.h>

#include "host/windows/last_error.h"
#include "textio/failure.h"

namespace orb {

// The Windows error numbers are the DOS ones: 2, 3, 4 and 5 mean what the
// failure codes mean, and the device errors keep DOS's order, so that a
// write-protected disk (19) is 150 as a DOS program reported it.
int failureCodeForHostError(int error, IoDirection, const std::string&) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kAccessDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskWriteError;
    default:
      break;
  }
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return kWriteProtected + (error - ERROR_WRITE_PROTECT);
  }
  return error;
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  fail(failureCodeForHostError(error, direction, hostPath), operation, shownName);
}

void failFromLastError(IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  failFromHostError(static_cast<int>(::GetLastError()), direction, hostPath, operation, shownName);
}

}  // namespace orb
