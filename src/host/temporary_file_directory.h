#pragma once
// The temporary files beside a replaced file, as the host makes them: their
// names in a directory, the taking of a free one, and the sweep of those a
// killed run left, by the rules of files/temporary_file_rules.h.

#include <functional>
#include <string>

namespace orb {

// The name of this process's attempt number `attempt` in `directory`.
std::string temporaryFileIn(const std::string& directory, unsigned attempt);

// Removes from `directory` the temporary files that are stale by the rule.
void removeStaleTemporaryFiles(const std::string& directory);
// Removes from `directory` every temporary file of ours, as the holder of
// its lock (removeLeftTemporaryFiles).
void removeLeftTemporaryFiles(const std::string& directory);

enum class NameTry { kMade, kTaken, kFailed };

// Tries this process's temporary names in `directory` until `tryName` makes a
// file of one, each name registered first so that Ctrl-C finds the file
// (`interruptId`). Numbered on from the last name taken, so that the names of
// a pair seldom meet. Empty, `interruptId` -1, after a failure other than a
// name taken, or when kTemporaryNameAttempts names in a row were taken.
std::string takeTemporaryName(const std::string& directory, int& interruptId,
                              const std::function<NameTry(const std::string&)>& tryName);

}  // namespace orb
