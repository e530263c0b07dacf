#pragma once
// The oldest DOS and processor the program runs on, and how a run on an
// older one ends.
// 3.3 brought the commit call (INT 21h 68h) that a safe replace needs.

#include <string_view>

namespace orb {

// A DOS of this version, as INT 21h 30h gives it (3.30: major 3, minor 30),
// is too old to run on.
constexpr bool dosTooOld(unsigned major, unsigned minor) {
  return major < 3 || (major == 3 && minor < 30);
}

// What such a run shows on standard output, before anything else, and the
// exit code it then ends with.
inline constexpr std::string_view kDosTooOldText = "OrbStats needs DOS 3.3 or later.\r\n";
inline constexpr int kDosTooOldExitCode = 1;

// What a run on a processor older than a 386 shows, and its exit code: it
// ends there, before DOS is asked anything.
inline constexpr std::string_view kNot386Text = "OrbStats needs a 386 or later.\r\n";
inline constexpr int kNot386ExitCode = 1;

}  // namespace orb
