#pragma once
// Paths as DOS and Windows spell them: "\" and "/" both separate, and a
// drive "C:" may start a path. One rule for both hosts, which take the
// program's DOS names as they stand.

#include <string>
#include <string_view>

namespace orb {

// The directory part of `path`, "." when it has none. The root keeps its
// separator and a drive its colon: "C:\x" lies in "C:\", "\x" in "\" and
// "C:x" in "C:", the current directory of drive C.
std::string dosDirectoryOf(std::string_view path);

// `name` in `directory`, as dosDirectoryOf gives one: "." adds nothing, and a
// "\" goes between unless the directory ends in a separator or a drive's colon.
std::string dosPathIn(std::string_view directory, std::string_view name);

// On a host without drives, the environment variable that maps a drive
// letter (either case) to a host directory, as a DOS emulator mounts one:
// ORBSTATS_DRIVE_C=/srv/dos/c.
std::string driveVariableName(char letter);

}  // namespace orb
