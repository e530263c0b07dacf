#include "host/errors.h"

#include "failure/failure.h"

namespace orb {

int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath) {
  return failureCodeOf(hostErrorOf(error), direction,
                       [&] { return parentDirectoryExists(hostPath); });
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  // The report names the file as the host found it, where the call got that far.
  const int code = failureCodeForHostError(error, direction, hostPath);
  if (hostPath.empty()) fail(code, operation, shownName);
  fail(code, operation, reportedHostPath(hostPath));
}

}  // namespace orb
