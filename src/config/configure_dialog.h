#pragma once
// `OrbStats c`: five questions on the console, answered into OrbStats.CFG.

#include "console/console.h"
#include "files/file_system.h"

namespace orb {

// OrbStats.CFG takes the place of an earlier one only once all five lines
// are written.
void runConfigureDialog(Console& console, FileSystem& files);

}  // namespace orb
