#include "host/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/posix/host_path.h"
#include "host/posix/retry_interrupted.h"
#include "textio/failure.h"

namespace orb {
namespace {

bool parentDirectoryExists(const std::string& hostPath) {
  const std::string parent = hostDirectoryOf(hostPath);
  struct stat info {};
  return retryInterrupted([&] { return ::stat(parent.c_str(), &info); }) == 0 &&
         S_ISDIR(info.st_mode);
}

}  // namespace

HostError hostErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return {HostErrorKind::kNameNotFound};
    case ENOTDIR:
      return {HostErrorKind::kPathNotFound};
    case EMFILE:
    case ENFILE:
      return {HostErrorKind::kTooManyOpenFiles};
    case EACCES:
    case EPERM:
    case EISDIR:
      return {HostErrorKind::kAccessDenied};
    case ENOSPC:
    case EDQUOT:
      return {HostErrorKind::kDiskFull};
    case EROFS:
      return {HostErrorKind::kWriteProtected};
    case EIO:
      return {HostErrorKind::kDeviceFault};
    default:
      return {HostErrorKind::kOther, error};
  }
}

int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath) {
  return failureCodeOf(hostErrorOf(error), direction,
                       [&] { return parentDirectoryExists(hostPath); });
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  // The report names the file as the host found it, where the call got that far.
  fail(failureCodeForHostError(error, direction, hostPath), operation,
       hostPath.empty() ? shownName : std::string_view(hostPath));
}

}  // namespace orb
