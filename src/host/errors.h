#pragma once
// The host's error numbers turned into the program's failure codes. The rule
// is failureCodeOf's (failure/failure_codes.h), applied once for every host in
// src/host/errors.cpp; a host only answers the questions below.

#include <string>
#include <string_view>

#include "failure/failure_codes.h"
#include "files/step_failure.h"

namespace orb {

// What kind of error the host's error number (errno, a Windows error) is.
HostError hostErrorOf(int error);

// Whether the directory that holds `hostPath` is there and is a directory.
bool parentDirectoryExists(const std::string& hostPath);

// `hostPath` as the failure report shows it, as a SysOp would type it.
std::string reportedHostPath(const std::string& hostPath);

// hostPath is the name the failing call was given; a missing file and a missing
// directory on the way may report the same error, so its parent tells them apart.
int failureCodeForHostError(int error, IoDirection direction, const std::string& hostPath);
// The same for an error the host names by its kind alone, having no number
// for it (a write that took fewer bytes than given is a full disk).
int failureCodeForHostError(HostError error, IoDirection direction, const std::string& hostPath);

// The failure of a replacement's step at `operation` of `shownName`, the
// name as the host found it where it got that far; in use where the error
// is of that kind.
StepFailure stepFailureFromHostError(int error, const std::string& hostPath,
                                     std::string_view operation, std::string_view shownName);

// A failure of that kind says so (kInUseReason) instead of its code's reason.
[[noreturn]] void failFromHostError(int error, IoDirection direction, const std::string& hostPath,
                                    std::string_view operation, std::string_view shownName);
[[noreturn]] void failFromHostError(HostError error, IoDirection direction,
                                    const std::string& hostPath, std::string_view operation,
                                    std::string_view shownName);

}  // namespace orb
