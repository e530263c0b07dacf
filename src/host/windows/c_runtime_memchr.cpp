// memchr for the Windows build, linked ahead of the C runtime's. The scan
// looks for a code 26 across each buffer it reads and for the CR of a line;
// msvcrt.dll under wine tests one byte per step, which took 43% of a scan's
// time there (perf, one CPU, 1.5 GiB log). This one tests 64 at a time.

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace {

// Bit n set where p[n] == byte, for 16 bytes at p.
inline unsigned matches16(const unsigned char* p, __m128i byte) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, byte)));
}

}  // namespace

extern "C" void* memchr(const void* from, int value, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(from);
  const auto wanted = static_cast<unsigned char>(value);
  const unsigned char* const end = p + count;
  if (count < 16) {
    for (; p != end; ++p) {
      if (*p == wanted) return const_cast<unsigned char*>(p);
    }
    return nullptr;
  }
  const __m128i byte = _mm_set1_epi8(static_cast<char>(wanted));
  for (; end - p >= 64; p += 64) {
    const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), byte);
    const __m128i b =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), byte);
    const __m128i c =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), byte);
    const __m128i d =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), byte);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))) != 0) break;
  }
  for (; end - p >= 16; p += 16) {
    if (const unsigned found = matches16(p, byte); found != 0) {
      return const_cast<unsigned char*>(p + std::countr_zero(found));
    }
  }
  if (p == end) return nullptr;
  // The last 16 bytes, overlapping those already tested, which held no match.
  const unsigned found = matches16(end - 16, byte) >> (16 - (end - p));
  return found != 0 ? const_cast<unsigned char*>(p + std::countr_zero(found)) : nullptr;
}
