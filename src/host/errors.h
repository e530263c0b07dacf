#pragma once
// The host's error numbers turned into the program's failure codes.

#include <string>
#include <string_view>

#include "textio/failure_codes.h"

namespace orb {

// What kind of error the host's error number is; the failure code it gives
// is then failureCodeOf's.
HostError hostErrorOf(int error);

// hostPath is the name the failing call was given; a missing file and a missing
// directory on the way may report the same error, so its parent tells them apart.
int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath);

[[noreturn]] void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                                    std::string_view operation, std::string_view shownName);

}  // namespace orb
