#pragma once
// Standard output as the screen, standard input as the keyboard.

#include "textio/console.h"

namespace orb {

// Colours and clearing show on a terminal or a console only, and not when
// NO_COLOR is set (and not empty) or, on POSIX, TERM is "dumb". A keyboard
// that is typed on gives lines edited by the program's LineEditor.
ConsoleDevice& hostConsole();

}  // namespace orb
