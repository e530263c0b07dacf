#pragma once
// The free space of a drive, as the host tells it.

#include <optional>
#include <string_view>

#include "files/free_space.h"

namespace orb {

// The drive that the program's name `name` lies on: DOS tells its free
// space; the other hosts tell none, as a full disk fails their writes.
std::optional<FreeSpace> hostFreeSpaceFor(std::string_view name);

}  // namespace orb
