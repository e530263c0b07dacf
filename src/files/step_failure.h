#pragma once
// A step of a replacement that failed: what its caller then reports by the
// failure rule.

#include <string>

namespace orb {

// No code: the step succeeded.
struct StepFailure {
  int code = 0;
  std::string operation;
  std::string name;
  // Refused because another program has the file open: worth trying again.
  bool inUse = false;
  explicit operator bool() const { return code != 0; }
};

// Reports a failed step by the failure rule; one that another program's
// open file refused says so (kInUseReason).
[[noreturn]] void fail(const StepFailure& failed);

}  // namespace orb
