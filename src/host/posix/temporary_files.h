#pragma once
// The temporary files a replacement is written to, ".OrbStats-PID-N.tmp"
// beside its target, and the removal of those that a killed run left.

#include <string>

namespace orb {

// The name of this process's attempt number `attempt` in `directory`.
std::string temporaryFileIn(const std::string& directory, unsigned attempt);

// Removes from `directory` the temporary files of ours that are more than an
// hour old and whose process no longer exists on this host. A run on another
// machine sharing the directory has a PID that means nothing here; the hour
// keeps its file safe while it is being written.
void removeStaleTemporaryFiles(const std::string& directory);

}  // namespace orb
