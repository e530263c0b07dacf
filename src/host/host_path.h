#pragma once
// The program's DOS names as the host's names.

#include <string>
#include <string_view>

#include "failure/failure_codes.h"

namespace orb {

// The host's name for `dosName`, for reading or writing as `direction` says.
// On POSIX "\" and "/" both separate, empty components are passed over, a
// drive letter starts at the directory ORBSTATS_DRIVE_<letter> names (else it
// is dropped), and each component is the entry of exactly that name, else the
// first by byte order that matches it ignoring ASCII case, else itself, so
// that a new file is created as spelt; a directory that cannot be listed for
// that fails as opening the name would. On Windows a DOS name is a Windows
// name already: only the characters change, from code page 437 to UTF-8.
std::string hostPathFor(std::string_view dosName, IoDirection direction = IoDirection::kRead);

// As hostPathFor, the name's last part taken as spelt, never looked up by
// letter case: a file that the program names and makes itself (a lock).
std::string hostPathOfOwnFile(std::string_view dosName);

// Whether the host's names are DOS's own, 8.3 and beside its devices
// (files/file_name_rules.h's whyDosCannotHold), rather than names that
// hold every DOS name.
bool hostNamesAreDosNames();

// The directory part of a host path, "." when it has none. On Windows and
// DOS it is dosDirectoryOf's (files/dos_paths.h): "C:\x" lies in "C:\", "\x"
// in "\" and "C:name" in "C:".
std::string hostDirectoryOf(const std::string& hostPath);

}  // namespace orb
