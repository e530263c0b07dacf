#pragma once
// The host's part of a folder's lock and of the waits for it
// (files/folder_lock.h holds the policy): the calls, performed without a rule.

#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace orb {

// The lock through the file `hostPath`, taken without waiting; held by this
// process, one lock at a time, until releaseHostLock or the process's end,
// whatever ends it. Its file is registered like a temporary one, so that a
// failed or interrupted run removes it too.
LockTry tryHostLock(const std::string& hostPath);
// Removes the lock's file while the lock still holds, then gives it up.
void releaseHostLock() noexcept;

// Milliseconds since a moment of the host's, never going back; a pause.
std::int64_t hostMillisecondsNow();
void hostPause(unsigned milliseconds);

}  // namespace orb
