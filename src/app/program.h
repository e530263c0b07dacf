#pragma once
// The whole program from start-up to the farewell, on any console and file
// system; a failure leaves it as a thrown Failure.

#include <string_view>

#include "textio/console.h"
#include "textio/file_system.h"

namespace orb {

// `firstArgument` is empty when none was given.
void runOrbStats(std::string_view firstArgument, Console& console, FileSystem& files);

}  // namespace orb
