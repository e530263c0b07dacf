#pragma once
// Before a file is replaced on DOS: the display folder's lock, and what a cut
// run left beside the target put right (files/interrupted_replacement.h).
// DOS only.

#include <string>

namespace orb::dos {

// false, nothing touched, when a run on another node holds the lock of
// `hostTarget`'s directory.
// The lock is held, by each replacement in the directory, until
// releaseDirectoryLock; the last one gives it up.
bool recoverBeforeReplacing(const std::string& hostTarget);
void releaseDirectoryLock(const std::string& hostTarget) noexcept;

// 0 when renamed, else DOS's error; DOS renames over no file.
int renameFile(const std::string& from, const std::string& to) noexcept;

}  // namespace orb::dos
