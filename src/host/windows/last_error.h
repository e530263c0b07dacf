#pragma once
// The failure rule for a Win32 call that has just failed. Windows only.

#include <string>
#include <string_view>

#include "host/errors.h"

namespace orb {

// Ends the program with the failure code of GetLastError().
[[noreturn]] void failFromLastError(IoDirection direction, const std::string& hostPath,
                                    std::string_view operation, std::string_view shownName);

}  // namespace orb
