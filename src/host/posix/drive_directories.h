#pragma once
// DOS drive letters on a host without drives. POSIX only.

#include <string>

namespace orb {

// The host directory that the environment maps a drive letter (either case)
// to (driveVariableName of files/dos_paths.h). Empty when the drive is not
// mapped.
std::string driveDirectoryFor(char letter);

}  // namespace orb
