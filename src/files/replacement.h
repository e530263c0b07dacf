#pragma once
// The rule by which replaced files take their places: one file, or a set (the
// two display files) that is all old or all new. Every host alike; the host
// performs the steps (Replacement's prepare, publish, ...), this decides them.

#include <span>

#include "files/replacement_file.h"
#include "files/step_failure.h"

namespace orb {

// Puts one prepared file in place; a read-only target fails with 5 before
// anything moves. On a host whose rename replaces no file, the earlier file
// is moved aside first and put back should the new one not take its place.
[[nodiscard]] StepFailure publishOne(Replacement& prepared);

// Puts prepared files in place one right after the other. When one fails,
// those already in place are rolled back: an earlier file that was kept comes
// back, a file that had no earlier one is removed again. Returns the failure,
// for the caller to report.
[[nodiscard]] StepFailure publishInOrder(std::span<Replacement* const> prepared);

}  // namespace orb
