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
  explicit operator bool() const { return code != 0; }
};

}  // namespace orb
