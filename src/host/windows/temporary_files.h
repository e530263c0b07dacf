#pragma once
// The temporary files a replacement is written to, ".OrbStats-PID-N.tmp"
// beside its target, and the removal of those that a killed run left.
// Windows only.

#include <string>

namespace orb {

// The name of this process's attempt number `attempt` in `directory`.
std::string temporaryFileIn(const std::string& directory, unsigned attempt);

// Removes from `directory` the temporary files that are stale by the rule of
// textio/temporary_files.h.
void removeStaleTemporaryFiles(const std::string& directory);

}  // namespace orb
