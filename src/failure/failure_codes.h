#pragma once
// Which failure code an error of the host gives: the one table for every
// host. A host only says what kind of error it met (hostErrorOf in the host
// layer); the codes are the DOS ones a batch file tests.

#include <functional>
#include <string_view>

namespace orb {

enum class IoDirection { kRead, kWrite };

enum class HostErrorKind {
  kNameNotFound,  // no such name, whichever part of it is missing
  kFileNotFound,  // the directory is there, the file is not
  kPathNotFound,  // a directory on the way is missing or is no directory
  kTooManyOpenFiles,
  kAccessDenied,  // not allowed, read-only, a directory
  kInUse,         // refused because another program has the file open
  kDiskFull,
  kWriteProtected,
  kDeviceFault,  // the device failed the read or the write itself
  kDeviceError,  // DOS device error `number` (0 write-protected, 2 not ready, ...)
  kOther,        // none of these: the host's own `number` is passed on
};

struct HostError {
  HostErrorKind kind;
  int number = 0;
};

// `parentDirectoryExists` is asked only where the kind leaves open whether
// the file or a directory on its way is missing.
int failureCodeOf(HostError error, IoDirection direction,
                  const std::function<bool()>& parentDirectoryExists);

// What a failure code means, in the words of the report: "path not found".
// One table for every host; a code of the host's own is "system error".
std::string_view failureReason(int code);

// The reason a report gives instead of its code's when another program's
// open file refused the operation (a kInUse error, code 5).
inline constexpr std::string_view kInUseReason = "in use by another program";

}  // namespace orb
