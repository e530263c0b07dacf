/*
 * Passes on the calling thread's last Win32 error, so no other call may come in between.
 */
#include "host/windows/last_error.h"

#include <windows.h>

namespace orb {

void failFromLastError(IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  failFromHostError(static_cast<int>(::GetLastError()), direction, hostPath, operation, shownName);
}

}  // namespace orb
