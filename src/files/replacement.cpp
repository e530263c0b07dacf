#include "files/replacement.h"

#include <vector>

#include "failure/failure.h"

namespace orb {

StepFailure publishOne(Replacement& prepared) {
  if (prepared.targetReadOnly()) {
    return {kAccessDenied, "close", std::string(prepared.shownName())};
  }
  // Where a rename cannot replace a file: the earlier one aside, the new one
  // in, the earlier one gone at settle, or back at once if the new one failed.
  const bool aside = prepared.replacesEarlier() && !prepared.renamesOverEarlier();
  if (aside) {
    if (StepFailure failed = prepared.moveEarlierAside()) return failed;
  }
  StepFailure failed = prepared.publish();
  if (failed && aside) prepared.restoreEarlier();
  return failed;
}

StepFailure publishInOrder(std::span<Replacement* const> prepared) {
  // Only a file that others follow needs a way back.
  std::vector<bool> kept(prepared.size(), false);
  for (std::size_t i = 0; i < prepared.size(); ++i) {
    if (i + 1 < prepared.size()) kept[i] = prepared[i]->keepEarlier();
    StepFailure failed = publishOne(*prepared[i]);
    if (!failed) continue;
    while (i > 0) {
      Replacement& earlier = *prepared[--i];
      if (!earlier.replacesEarlier()) {
        earlier.withdraw();
      } else if (kept[i]) {
        earlier.restoreEarlier();
      }
      // An earlier file that could not be kept is replaced as a single file is.
      earlier.settle();
    }
    return failed;
  }
  for (Replacement* file : prepared) file->settle();
  return {};
}

}  // namespace orb
