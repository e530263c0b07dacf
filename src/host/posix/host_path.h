#pragma once
// DOS names on a host that separates with '/' and tells letter case apart.

#include <string>
#include <string_view>

#include "host/errors.h"

namespace orb {

// "\" and "/" both separate and empty components are passed over. A leading
// drive such as "C:" or "c:" starts at the host directory that
// ORBSTATS_DRIVE_C names; when that is not set (or empty) the drive is
// dropped, and what remains starts at the root when it begins with a
// separator. Each component is the entry of exactly that name, else the first
// by byte order that matches it ignoring ASCII case, else itself, so that a
// new file is created as spelt. A directory that cannot be listed for that
// (a read error, no descriptor left) fails as opening the name would, for
// reading or writing as `direction` says.
std::string hostPathFor(std::string_view dosName, IoDirection direction = IoDirection::kRead);

// The host directory that the environment maps a drive letter (either case)
// to, as a DOS emulator mounts one: ORBSTATS_DRIVE_C=/srv/dos/c. Empty when
// the drive is not mapped.
std::string driveDirectoryFor(char letter);

// The directory part of a host path, "." when it has none.
std::string hostDirectoryOf(const std::string& hostPath);

}  // namespace orb
