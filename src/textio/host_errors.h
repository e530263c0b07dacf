#pragma once
// Host error numbers turned into the program's failure codes.

#include <string>
#include <string_view>

namespace orb {

enum class IoDirection { kRead, kWrite };

// hostPath is the name the failing call was given; a missing file and a missing
// directory on the way both report ENOENT, so its parent tells them apart.
int failureCodeForErrno(int error, IoDirection direction, const std::string& hostPath);

[[noreturn]] void failFromErrno(int error, IoDirection direction, const std::string& hostPath,
                                const char* operation, std::string_view shownName);

}  // namespace orb
