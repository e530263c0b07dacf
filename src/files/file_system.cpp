/*
 * Publishes prepared replacements in two steps: a failed claim returns before publishClaimed is
 * reached.
 */
#include "files/file_system.h"

#include "files/claims.h"

namespace orb {

StepFailure FileSystem::publishTogether(std::span<Replacement* const> prepared) {
  if (StepFailure failed = claimTogether(prepared, *this)) return failed;
  return publishClaimed(prepared);
}

}  // namespace orb
