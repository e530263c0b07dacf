/*
 * Turns a host's error number into a failure code, which is either returned within a StepFailure
 * or handed to fail(). The overloads taking a number classify it with hostErrorOf and pass it on,
 * so the rule is applied in one place. An empty hostPath makes the report use the shown name.
 */
#include "host/errors.h"

#include "failure/failure.h"

namespace orb {

int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath) {
  return failureCodeForHostError(hostErrorOf(error), direction, hostPath);
}

int failureCodeForHostError(HostError error, IoDirection direction, const std::string& hostPath) {
  // The parent directory is asked about through a callback, so failureCodeOf decides whether the
  // host is queried.
  return failureCodeOf(error, direction, [&] { return parentDirectoryExists(hostPath); });
}

StepFailure stepFailureFromHostError(int error, const std::string& hostPath,
                                     std::string_view operation, std::string_view shownName) {
  // The report names the file as the host found it, where the call got that far.
  return {failureCodeForHostError(error, IoDirection::kWrite, hostPath), std::string(operation),
          hostPath.empty() ? std::string(shownName) : reportedHostPath(hostPath),
          hostErrorOf(error).kind == HostErrorKind::kInUse};
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  failFromHostError(hostErrorOf(error), direction, hostPath, operation, shownName);
}

void failFromHostError(HostError error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  const int code = failureCodeForHostError(error, direction, hostPath);
  const std::string_view reason =
      error.kind == HostErrorKind::kInUse ? kInUseReason : std::string_view();
  // Relies on fail() not returning; otherwise the next line would report the same failure again.
  if (hostPath.empty()) fail(code, operation, shownName, reason);
  fail(code, operation, reportedHostPath(hostPath), reason);
}

}  // namespace orb
