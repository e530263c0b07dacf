// memchr for the Windows build, linked ahead of the C runtime's. The scan
// looks for a code 26 across each buffer it reads and for the CR of a line;
// msvcrt.dll under wine tests one byte per step, which took 43% of a scan's
// time there (perf, one CPU, 1.5 GiB log). This one tests 64 at a time.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

// NOLINTBEGIN(performance-no-int-to-ptr): the blocks are found by their address's alignment
namespace {

// Bit n set where the byte at block + n is the one wanted. Aligned blocks
// never cross a page, so the bytes around the asked ones that they take in
// are always there to read, and none past the block of a match is read: a
// caller may give a count beyond the end of a string that holds the byte.
inline unsigned matches16(std::uintptr_t block, __m128i wanted) {
  const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
}

inline bool any64(std::uintptr_t block, __m128i wanted) {
  const auto* p = reinterpret_cast<const __m128i*>(block);
  const __m128i a = _mm_cmpeq_epi8(_mm_load_si128(p), wanted);
  const __m128i b = _mm_cmpeq_epi8(_mm_load_si128(p + 1), wanted);
  const __m128i c = _mm_cmpeq_epi8(_mm_load_si128(p + 2), wanted);
  const __m128i d = _mm_cmpeq_epi8(_mm_load_si128(p + 3), wanted);
  return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0;
}

}  // namespace

extern "C" void* memchr(const void* from, int value, std::size_t count) {
  if (count == 0) return nullptr;
  const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  std::uintptr_t block = start & ~std::uintptr_t{15};
  const auto before = static_cast<unsigned>(start - block);
  // The bytes from the block's start to the end of those asked for.
  std::size_t inside = count > SIZE_MAX - before ? SIZE_MAX : count + before;
  unsigned found = matches16(block, wanted) >> before << before;
  for (;;) {
    if (found != 0) {
      const auto at = static_cast<std::size_t>(std::countr_zero(found));
      return at < inside ? reinterpret_cast<void*>(block + at) : nullptr;
    }
    if (inside <= 16) return nullptr;
    block += 16;
    inside -= 16;
    if (block % 64 == 0) {
      while (inside > 64 && !any64(block, wanted)) {
        block += 64;
        inside -= 64;
      }
    }
    found = matches16(block, wanted);
  }
}
// NOLINTEND(performance-no-int-to-ptr)
