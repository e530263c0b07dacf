#pragma once
// Ctrl-C (and Ctrl-Break) ends a run at once, without the failure report:
// "^C" and a line end on the screen, exit code 255. The hosts only tell when
// it was pressed and whether the terminal has shown the "^C" itself.

#include <memory>
#include <string_view>

#include "console/console.h"
#include "text/byte_stream.h"

namespace orb {

inline constexpr int kInterruptedExitCode = 255;

// The line the screen gets, its line end included; a terminal that echoed
// the key as "^C" gets the line end alone.
constexpr std::string_view interruptedLine(bool terminalShowedCaretC) {
  return terminalShowedCaretC ? "\r\n" : "^C\r\n";
}

// The callers log's bytes, with a look for the break key before each run of
// them: on a host that learns of the key only when it asks
// (ConsoleDevice::breakKeyPressed), a long scan still ends within a buffer
// of it, as a key at the console does.
std::unique_ptr<ByteSource> watchedForBreakKey(std::unique_ptr<ByteSource> source,
                                               ConsoleDevice& device);

}  // namespace orb
