#pragma once
// Whether a drive has room for files yet to be written, where its host tells
// its free space (DOS): a disk that takes writes as whole without room for
// them is then refused before anything is written.

#include <cstdint>
#include <span>

namespace orb {

// What a drive has free, as its host tells it: whole allocation units of
// `unitBytes` bytes each.
struct FreeSpace {
  std::uint32_t freeUnits = 0;
  std::uint32_t unitBytes = 0;
};

// Each file takes whole units (one of no bytes takes none), all of them at
// once: the earlier files stay until the new ones are in place.
bool roomFor(const FreeSpace& space, std::span<const std::uint64_t> sizes);

}  // namespace orb
