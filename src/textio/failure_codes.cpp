/*
 * Maps a classified host error to the program's failure code, using the transfer direction or a
 * look at the parent directory where the kind alone does not decide.
 */
#include "textio/failure_codes.h"

#include "textio/failure.h"

namespace orb {

int failureCodeOf(HostError error, IoDirection direction,
                  const std::function<bool()>& parentDirectoryExists) {
  switch (error.kind) {
    case HostErrorKind::kNameNotFound:
      // The callback runs for this kind only, so other errors cost no directory lookup.
      return parentDirectoryExists() ? kFileNotFound : kPathNotFound;
    case HostErrorKind::kFileNotFound:
      return kFileNotFound;
    case HostErrorKind::kPathNotFound:
      return kPathNotFound;
    case HostErrorKind::kTooManyOpenFiles:
      return kTooManyOpenFiles;
    case HostErrorKind::kAccessDenied:
      return kAccessDenied;
    case HostErrorKind::kDiskFull:
      return kDiskWriteError;
    case HostErrorKind::kWriteProtected:
      return kWriteProtected;
    case HostErrorKind::kDeviceFault:
      return direction == IoDirection::kRead ? kReadFault : kWriteFault;
    case HostErrorKind::kDeviceError:
      // Device errors are numbered upward from kWriteProtected, so number 0 gives that code
      // itself.
      return kWriteProtected + error.number;
    case HostErrorKind::kOther:
      break;
  }
  return error.number;
}

}  // namespace orb
