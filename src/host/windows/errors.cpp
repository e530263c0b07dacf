#include "host/errors.h"

#include <windows.h>

#include "host/windows/wide_text.h"
#include "host/windows/win32_path.h"
#include "text/cp437.h"

namespace orb {

bool parentDirectoryExists(const std::string& hostPath) {
  const DWORD attributes = ::GetFileAttributesW(win32PathOf(hostDirectoryOf(hostPath)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The Windows error numbers are the DOS ones: 2, 3, 4 and 5 mean what the
// failure codes mean, and the device errors keep DOS's order, so that a
// write-protected disk (19) is 150 as a DOS program reported it. A name the
// file system cannot hold (a line end in it, say) names no path, as on POSIX.
HostError hostErrorOf(int error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return {HostErrorKind::kFileNotFound};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return {HostErrorKind::kPathNotFound};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {HostErrorKind::kTooManyOpenFiles};
    case ERROR_ACCESS_DENIED:
      return {HostErrorKind::kAccessDenied};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return {HostErrorKind::kInUse};
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return {HostErrorKind::kDiskFull};
    default:
      break;
  }
  if (error >= ERROR_WRITE_PROTECT && error <= ERROR_GEN_FAILURE) {
    return {HostErrorKind::kDeviceError, error - ERROR_WRITE_PROTECT};
  }
  return {HostErrorKind::kOther, error};
}

// Without the prefix that lets Windows take a long name whole, and in code
// page 437 again, the characters the report's every other text is in.
std::string reportedHostPath(const std::string& hostPath) {
  std::string path = hostPath;
  if (path.starts_with(R"(\\?\UNC\)")) {
    path = R"(\\)" + path.substr(8);
  } else if (path.starts_with(R"(\\?\)")) {
    path = path.substr(4);
  }
  const std::wstring wide = utf16OfUtf8(path);
  return cp437OfUtf16(std::u16string(wide.begin(), wide.end()));
}

}  // namespace orb
