/*
 * Adds up the units each file needs, rounded up: with 512-byte units, 1025 bytes take 3.
 */
#include "files/free_space.h"

namespace orb {

bool roomFor(const FreeSpace& space, std::span<const std::uint64_t> sizes) {
  if (space.unitBytes == 0) return false;
  std::uint64_t units = 0;
  for (const std::uint64_t size : sizes) units += (size + space.unitBytes - 1) / space.unitBytes;
  return units <= space.freeUnits;
}

}  // namespace orb
