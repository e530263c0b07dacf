/*
 * Takes a claim on the earlier file of each replacement, all or none, and tries again with growing
 * pauses while the refusal is for a file in use.
 */
#include "files/claims.h"

#include <algorithm>
#include <string>

#include "files/file_system.h"

namespace orb {

StepFailure claimTogether(std::span<Replacement* const> prepared, FileSystem& files) {
  const std::int64_t start = files.millisecondsNow();
  std::uint32_t wait = kFirstInUseWait;
  for (;;) {
    std::size_t claimed = 0;
    Claim claim;
    // Stops at the first refusal, which leaves `claimed` as the index of the replacement refused.
    while (claimed < prepared.size() && (claim = prepared[claimed]->claimEarlier()).code == 0) {
      ++claimed;
    }
    if (claim.code == 0) return {};
    // All or none: a refusal lets go of the claims taken before it.
    const Replacement& refused = *prepared[claimed];
    while (claimed > 0) prepared[--claimed]->releaseEarlier();
    const std::int64_t waited = files.millisecondsNow() - start;
    if (!claim.inUse || waited >= kInUseWaitMilliseconds) {
      return {claim.code, "close", std::string(refused.shownName()), claim.inUse};
    }
    // Cuts the last wait to the time left: after 59270 ms, 730 instead of 1000.
    wait =
        static_cast<std::uint32_t>(std::min<std::int64_t>(wait, kInUseWaitMilliseconds - waited));
    files.pause(wait);
    wait = std::min(wait * 2, kLongestInUseWait);
  }
}

}  // namespace orb
