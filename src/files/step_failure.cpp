/*
 * Unpacks a failed step for the failure rule, with a reason only when inUse is set.
 */
#include "files/step_failure.h"

#include "failure/failure.h"
#include "failure/failure_codes.h"

namespace orb {

void fail(const StepFailure& failed) {
  fail(failed.code, failed.operation, failed.name, failed.inUse ? kInUseReason : "");
}

}  // namespace orb
