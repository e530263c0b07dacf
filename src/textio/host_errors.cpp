/*
 * Maps errno values to the program's failure codes, and failFromErrno ends the run with the
 * result. ENOENT alone goes back to the disk, and EIO alone depends on the direction.
 */
#include "textio/host_errors.h"

#include <sys/stat.h>

#include <cerrno>

#include "textio/failure.h"
#include "textio/host_path.h"

namespace orb {
namespace {

// stat follows symbolic links, so a link to a directory counts as one; if stat fails for any
// reason, the answer is false.
bool parentDirectoryExists(const std::string& hostPath) {
  const std::string parent = hostDirectoryOf(hostPath);
  struct stat info {};
  return ::stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int failureCodeForErrno(int error, IoDirection direction, const std::string& hostPath) {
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
      // An errno without a case above becomes the failure code unchanged.
      return error;
  }
}

void failFromErrno(int error, IoDirection direction, const std::string& hostPath,
                   const char* operation, std::string_view shownName) {
  fail(failureCodeForErrno(error, direction, hostPath), operation, shownName);
}

}  // namespace orb
