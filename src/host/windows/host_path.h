#pragma once
// The program's DOS names as Windows names, and as the wide Win32 calls take
// them. Windows only.

#include <string>
#include <string_view>

#include "host/errors.h"

namespace orb {

// On Windows a DOS name is a Windows name already: drive letters, "\" and
// "/" and letter case are left to the system. Only the characters change,
// from code page 437 to Unicode, in UTF-8. `direction` is the POSIX
// layer's, which lists directories for a name's letter case.
std::string hostPathFor(std::string_view dosName, IoDirection direction = IoDirection::kRead);

// The directory part of a host path: "C:\x" lies in "C:\", "\x" in "\",
// "C:name" in "C:", and a bare name in ".".
std::string hostDirectoryOf(const std::string& hostPath);

// The UTF-16 of a host path (UTF-8, as hostPathFor gives it). A name longer
// than MAX_PATH - 1 characters is made absolute and gets the "\\?\" prefix
// ("\\?\UNC\" for a share), so Windows takes it whole instead of failing on it.
std::wstring win32PathOf(const std::string& hostPath);

}  // namespace orb
