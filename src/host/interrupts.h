#pragma once
// Ctrl-C ends the program at once with "^C", a line end and exit code 255.
// Temporary files that have not been put in place are removed first, so an
// interrupted run never leaves a half-written file where a good one stood.

#include <string>

namespace orb {

// `resetColours` is written last, for a terminal that was given colours.
void installInterruptHandlers(bool resetColours);

// Registers a temporary file for removal on interrupt; returns its slot.
int rememberTemporaryFile(const std::string& hostPath);
void forgetTemporaryFile(int slot);

// Holds Ctrl-C back for as long as it lives (around a rename, say). Holds nest.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace orb
