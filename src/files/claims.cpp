#include "files/claims.h"

#include <algorithm>
#include <string>

namespace orb {

StepFailure claimTogether(std::span<Replacement* const> prepared, Pauses& pauses) {
  std::uint32_t waited = 0;
  std::uint32_t wait = kFirstInUseWait;
  for (;;) {
    std::size_t claimed = 0;
    Claim claim;
    while (claimed < prepared.size() && (claim = prepared[claimed]->claimEarlier()).code == 0) {
      ++claimed;
    }
    if (claim.code == 0) return {};
    // All or none: a refusal lets go of the claims taken before it.
    const Replacement& refused = *prepared[claimed];
    while (claimed > 0) prepared[--claimed]->releaseEarlier();
    if (!claim.inUse || waited >= kInUseWaitMilliseconds) {
      return {claim.code, "close", std::string(refused.shownName()), claim.inUse};
    }
    wait = std::min(wait, kInUseWaitMilliseconds - waited);
    pauses.pause(wait);
    waited += wait;
    wait = std::min(wait * 2, kLongestInUseWait);
  }
}

}  // namespace orb
