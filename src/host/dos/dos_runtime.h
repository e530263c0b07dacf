#pragma once
// What the DOS host's own start-up and run-time give the rest of it: the end
// of the program and the arena that operator new takes memory from.

#include <cstddef>
#include <string_view>

namespace orb::dos {

// The interrupt vectors back, then INT 21h 4Ch with `code`.
[[noreturn]] void endProgram(int code);

// Ends the run: the temporary files removed, `report` and a line end on the
// screen (and on standard error too), its colours back, exit code `code`
// (interrupts.cpp; host/interrupts.h's endFailedRun for a failure).
[[noreturn]] void endFailedRun(int code, std::string_view report, bool onStandardError);

// Whether Ctrl-Break was pressed (INT 1Bh) or Ctrl-C is among the keys
// waiting, which it then takes with those before it.
bool breakKeyPressed();

// Ctrl-Break pressed (INT 1Bh) or Ctrl-C typed ends the run as the
// interrupt rule says, unless Ctrl-C is held back (interrupts.cpp). Where
// the program reads keys, only a Ctrl-C that is the next key counts.
void endIfBreakPressed(bool keysRead = true);
[[noreturn]] void endAfterBreak();

// The most bytes of the arena that were ever in use at once.
std::size_t arenaPeak();

}  // namespace orb::dos
