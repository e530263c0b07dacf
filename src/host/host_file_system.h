#pragma once
// The host's own file system, with the program's DOS names mapped onto it.

#include "files/file_system.h"

namespace orb {

// A name that no host takes (files/file_name_rules.h) fails with 3 before
// the host sees it.
FileSystem& hostFileSystem();

}  // namespace orb
