#pragma once
// The attributes of a DOS or Windows file that a replacement reads: the same
// bits on both hosts.

#include <cstdint>

namespace orb {

inline constexpr std::uint32_t kReadOnlyAttribute = 0x01;
inline constexpr std::uint32_t kDirectoryAttribute = 0x10;
// What a replacement keeps of the file it replaces, as POSIX keeps the
// permission bits: whether it is hidden (0x02), a system file (0x04), to be
// archived (0x20).
inline constexpr std::uint32_t kKeptAttributes = 0x26;

// A target that cannot be replaced (beginReplacement refuses it with 5).
constexpr bool refusesReplacement(std::uint32_t attributes) {
  return (attributes & (kReadOnlyAttribute | kDirectoryAttribute)) != 0;
}

constexpr std::uint32_t keptAttributesOf(std::uint32_t attributes) {
  return attributes & kKeptAttributes;
}

}  // namespace orb
