#pragma once
// Host paths as the wide Win32 calls take them. Windows only.

#include <string>

#include "host/host_path.h"

namespace orb {

// The UTF-16 of a host path (UTF-8, as hostPathFor gives it). A name longer
// than MAX_PATH - 1 characters is made absolute and gets the "\\?\" prefix
// ("\\?\UNC\" for a share), so Windows takes it whole instead of failing on it.
std::wstring win32PathOf(const std::string& hostPath);

}  // namespace orb
