#pragma once
// The host's own file system, with the program's DOS names mapped onto it.

#include "textio/file_system.h"

namespace orb {

FileSystem& hostFileSystem();

}  // namespace orb
