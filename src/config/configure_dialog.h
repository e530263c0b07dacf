#pragma once
// `OrbStats c`: five questions on the console, answered into OrbStats.CFG.

#include "textio/console.h"
#include "textio/file_system.h"

namespace orb {

// OrbStats.CFG takes the place of an earlier one only once all five lines
// are written.
void runConfigureDialog(Console& console, FileSystem& files);

}  // namespace orb
