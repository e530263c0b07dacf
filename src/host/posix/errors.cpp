#include "host/errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "host/host_path.h"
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

int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath) {
  switch (error) {
    case ENOENT:
      return parentDirectoryExists(hostPath) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
      return kDiskWriteError;
    case EROFS:
      return kWriteProtected;
    case EIO:
      return direction == IoDirection::kRead ? kReadFault : kWriteFault;
    default:
      return error;
  }
}

void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                       std::string_view operation, std::string_view shownName) {
  fail(failureCodeForHostError(error, direction, hostPath), operation, shownName);
}

}  // namespace orb
