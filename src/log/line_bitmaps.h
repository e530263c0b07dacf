#pragma once
// The CRs and the spaces of a stretch of the log as two bitmaps, made once
// for the stretch: bit i of word k is set when byte 64 k + i is a CR (or a
// space). A line's masks are then two words shifted into one, where making
// them from its bytes would take a dozen vector steps per line.

#include <cstddef>
#include <cstdint>

#include "log/force_inline.h"

namespace orb {

// A stretch of 4 KiB: its bitmaps, 1 KiB, stay in the first-level cache
// beside its bytes. The word after the last full one is there for bitsFrom.
inline constexpr std::size_t kStretchWords = 64;

struct LineBitmaps {
  std::uint64_t crs[kStretchWords + 1];
  std::uint64_t spaces[kStretchWords + 1];
};

// Fills `words` (at most kStretchWords + 1) words of both bitmaps for the
// bytes from `at`, all of which are readable: with the widest vectors this
// CPU has (AVX-512BW, AVX2 or SSE2 on x86-64, chosen once; NEON on arm64;
// else 64-bit words).
void makeLineBitmaps(const char* at, std::size_t words, LineBitmaps& maps);

// The ways of making them that this CPU can run, the chosen one first, so
// that each is held to the byte masks.
using MakeLineBitmaps = void (*)(const char* at, std::size_t words, LineBitmaps& maps);
struct LineBitmapMaker {
  const char* name;
  MakeLineBitmaps make;
};
struct LineBitmapMakers {
  LineBitmapMaker all[3];
  int count;
};
LineBitmapMakers lineBitmapMakersOfThisCpu();

// The 64 bits from bit `index` on; the word after index's own must be made.
ORB_INLINE std::uint64_t bitsFrom(const std::uint64_t* bitmap, std::size_t index) {
  const std::size_t word = index / 64;
#if defined(__x86_64__) && defined(__GNUC__)
  // One double-word shift, whose count the CPU itself takes modulo 64: the
  // compiler would add a test for counts of 64 and more that never come.
  std::uint64_t bits = bitmap[word];
  __asm__("shrdq %%cl, %1, %0" : "+r"(bits) : "r"(bitmap[word + 1]), "c"(index) : "cc");
  return bits;
#else
  const unsigned shift = index % 64;
  // Shifted by one and then by 63 - shift: no shift by 64 when shift is 0.
  return bitmap[word] >> shift | (bitmap[word + 1] << 1) << (63 - shift);
#endif
}

}  // namespace orb
