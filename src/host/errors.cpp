#include "host/errors.h"

#include "textio/failure.h"

namespace orb {

int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath) {
  return failureCodeOf(hostErrorOf(error), direction,
                       [&] { return parentDirectoryExists(hostPath); });
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  fail(failureCodeForHostError(error, direction, hostPath), operation, shownName);
}

}  // namespace orb
