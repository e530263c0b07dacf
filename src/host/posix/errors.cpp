/*
 * Sorts errno values into HostErrorKind and checks whether the directory of a path exists. ENOENT
 * alone does not say whether the file or a directory above it is missing; the second check tells
 * them apart.
 */
#include "host/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/host_path.h"
#include "host/posix/retry_interrupted.h"

namespace orb {

bool parentDirectoryExists(const std::string& hostPath) {
  const std::string parent = hostDirectoryOf(hostPath);
  struct stat info {};
  // A link to a directory counts, as stat follows it; for a bare name the parent is ".".
  return retryInterrupted([&] { return ::stat(parent.c_str(), &info); }) == 0 &&
         S_ISDIR(info.st_mode);
}

HostError hostErrorOf(int error) {
  switch (error) {
    case ENOENT:
      return {HostErrorKind::kNameNotFound};
    case ENOTDIR:
    case ENAMETOOLONG:  // the whole name, past PATH_MAX: as for a part past 255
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
      // The errno goes along only here, as kOther does not say which error it was.
      return {HostErrorKind::kOther, error};
  }
}

std::string reportedHostPath(const std::string& hostPath) {
  return hostPath;
}

}  // namespace orb
