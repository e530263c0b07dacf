#pragma once
// What was written to a file, kept in constant room: how many bytes, and a
// checksum of them (FNV-1a), so that the file read back from the disk can be
// compared with it without holding its bytes.

#include <cstdint>
#include <string_view>

namespace orb {

struct ByteTally {
  std::uint64_t size = 0;
  std::uint32_t sum = 0x811c9dc5u;

  void add(std::string_view bytes) {
    size += bytes.size();
    for (const char c : bytes) sum = (sum ^ static_cast<unsigned char>(c)) * 0x01000193u;
  }
  friend bool operator==(const ByteTally&, const ByteTally&) = default;
};

}  // namespace orb
