#pragma once
// The whole program from start-up to the farewell, on any console and file
// system; a failure ends the run through the failure rule and never returns.

#include <string_view>

#include "console/console.h"
#include "files/file_system.h"

namespace orb {

// `firstArgument` is empty when none was given; `processors` is how many
// CPUs the host lets the process run on.
void runOrbStats(std::string_view firstArgument, Console& console, FileSystem& files,
                 int processors);

// How many threads the scan of a long log may use on that many CPUs.
int scanThreadsFor(int processors);

}  // namespace orb
