#pragma once
// Ctrl-C (and Ctrl-Break) ends a run at once, without the failure report:
// "^C" and a line end on the screen, exit code 255. The hosts only tell when
// it was pressed and whether the terminal has shown the "^C" itself.

#include <string_view>

namespace orb {

inline constexpr int kInterruptedExitCode = 255;

// The line the screen gets, its line end included; a terminal that echoed
// the key as "^C" gets the line end alone.
constexpr std::string_view interruptedLine(bool terminalShowedCaretC) {
  return terminalShowedCaretC ? "\r\n" : "^C\r\n";
}

}  // namespace orb
