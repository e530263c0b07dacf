#pragma once
// Standard output as the screen, standard input as the keyboard.

#include "console/console.h"

namespace orb {

// Colours and clearing show as coloursShown (console/console.h) decides. A
// keyboard that is typed on gives lines edited by the program's LineEditor.
ConsoleDevice& hostConsole();

}  // namespace orb
