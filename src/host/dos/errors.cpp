#include "host/errors.h"

namespace orb {
namespace {

// DOS's device errors 19 to 31 are the critical-error numbers 0 to 12 plus 19.
constexpr int kFirstDeviceError = 19;
constexpr int kLastDeviceError = 31;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;

}  // namespace

HostError hostErrorOf(int error) {
  switch (error) {
    case 2:
      return {HostErrorKind::kFileNotFound};
    case 3:
      return {HostErrorKind::kPathNotFound};
    case 4:
      return {HostErrorKind::kTooManyOpenFiles};
    case 5:
      return {HostErrorKind::kAccessDenied};
    case kSharingViolation:
    case kLockViolation:
      return {HostErrorKind::kInUse};
    default:
      break;
  }
  if (error >= kFirstDeviceError && error <= kLastDeviceError) {
    return {HostErrorKind::kDeviceError, error - kFirstDeviceError};
  }
  return {HostErrorKind::kOther, error};
}

// DOS tells a missing file from a missing directory itself (2 and 3), so
// the question never comes up.
bool parentDirectoryExists(const std::string&) {
  return true;
}

// A DOS name is the host's own name.
std::string reportedHostPath(const std::string& hostPath) {
  return hostPath;
}

}  // namespace orb
