#pragma once
// Before any file of a set moves, the earlier file of each is claimed, so
// that a reader (a BBS showing a bulletin) cannot refuse a step halfway. A
// file that another program has open is waited for: the claims taken are
// let go meanwhile, so that the reader of one file is not kept from the
// others, and the set is tried again after a wait that grows, for up to a
// minute of waiting in all.

#include <cstdint>
#include <span>

#include "files/replacement_file.h"
#include "files/step_failure.h"

namespace orb {

// How long a run waits, in all, for files that another program has open.
inline constexpr std::uint32_t kInUseWaitMilliseconds = 60'000;
// The first wait, and the longest, between two tries.
inline constexpr std::uint32_t kFirstInUseWait = 10;
inline constexpr std::uint32_t kLongestInUseWait = 1'000;

class FileSystem;

// Claims the earlier file of each (Replacement::claimEarlier). Returns the
// failure that ended the tries, at the close of the file refused, the last
// refusal (in use) once the wait is over: no claim is then held. The wait
// is timed by the file system's clock and made of its pauses.
[[nodiscard]] StepFailure claimTogether(std::span<Replacement* const> prepared, FileSystem& files);

}  // namespace orb
