#pragma once
// Ctrl-C ends the program at once with "^C", a line end and exit code 255.
// Temporary files that have not been put in place are removed first, so an
// interrupted run never leaves a half-written file where a good one stood.

#include <string>
#include <string_view>

#include "console/console.h"
#include "failure/failure.h"

namespace orb {

// The console's colours are put back last (ConsoleDevice::resetColours).
void installInterruptHandlers(ConsoleDevice& console);

// endFailedRun (failure/failure.h), the end of a failed run, is each host's
// too, beside the Ctrl-C handling; it removes the files registered here.

// Registers a temporary file for removal on interrupt, however many there
// are; returns its number for forgetTemporaryFile (-1 there does nothing).
// One list for every host (host/temporary_file_registry.h).
int rememberTemporaryFile(const std::string& hostPath);
void forgetTemporaryFile(int id);

// Holds Ctrl-C back for as long as it lives (around a rename, say). Holds nest.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace orb
