/*
 * Turns a host's error into a DOS failure code, and a code into the words of a report. The kind of
 * error decides the code, helped where it must by the direction of the transfer or a question
 * about the parent directory. The words then hang on the code alone.
 */
#include "failure/failure_codes.h"

#include "failure/failure.h"

namespace orb {

int failureCodeOf(HostError error, IoDirection direction,
                  const std::function<bool()>& parentDirectoryExists) {
  switch (error.kind) {
    case HostErrorKind::kNameNotFound:
      // The callback may cost a look at the disk, so it is called for this kind and no other.
      return parentDirectoryExists() ? kFileNotFound : kPathNotFound;
    case HostErrorKind::kFileNotFound:
      return kFileNotFound;
    case HostErrorKind::kPathNotFound:
      return kPathNotFound;
    case HostErrorKind::kTooManyOpenFiles:
      return kTooManyOpenFiles;
    case HostErrorKind::kAccessDenied:
    // Both give 5, so a caller that must tell them apart has to look at the kind.
    case HostErrorKind::kInUse:
      return kAccessDenied;
    case HostErrorKind::kDiskFull:
      return kDiskWriteError;
    case HostErrorKind::kWriteProtected:
      return kWriteProtected;
    case HostErrorKind::kDeviceFault:
      return direction == IoDirection::kRead ? kReadFault : kWriteFault;
    case HostErrorKind::kDeviceError:
      // Device error 2 gives 150 + 2 = 152, "drive not ready" in failureReason.
      return kWriteProtected + error.number;
    case HostErrorKind::kOther:
      break;
  }
  return error.number;
}

std::string_view failureReason(int code) {
  // The DOS run-time errors, 150 to 162 those of a device.
  switch (code) {
    case kFileNotFound:
      return "file not found";
    case kPathNotFound:
      return "path not found";
    case kTooManyOpenFiles:
      return "too many open files";
    case kAccessDenied:
      return "file access denied";
    case kReadError:
      return "disk read error";
    case kDiskWriteError:
      return "disk write error";
    case kFileNotOpen:
      return "file not open";
    case kNotOpenForInput:
      return "file not open for input";
    case kNotOpenForOutput:
      return "file not open for output";
    case kWriteProtected:
      return "disk is write-protected";
    case kWriteProtected + 2:
      return "drive not ready";
    case kWriteFault:
      return "device write fault";
    case kReadFault:
      return "device read fault";
    case kOutOfMemory:
      return "out of memory";
    case kUnexpectedException:
      return "unexpected exception";
    default:
      break;
  }
  // Codes with words of their own have returned above, which leaves 151, 153 to 159 and 162; 163
  // is already a system error.
  if (code > kWriteProtected && code <= kWriteProtected + 12) return "device error";
  return "system error";
}

}  // namespace orb
