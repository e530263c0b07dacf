#pragma once
// Standard output as the screen, standard input as the keyboard.

#include "textio/console.h"

namespace orb {

// Escapes go to a terminal only, and not when NO_COLOR is set (and not empty)
// or TERM is "dumb".
ConsoleDevice& hostConsole();

}  // namespace orb
