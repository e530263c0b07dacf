#pragma once
// Where one byte value occurs in 64 bytes at once, as a bit mask: bit i is set
// when at[i] is the byte. SSE2 on x86-64, NEON on arm64, and elsewhere (or
// with ORB_PORTABLE) eight bytes at a time in a 64-bit word.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if !defined(ORB_PORTABLE) && defined(__SSE2__)
#define ORB_BYTE_MASKS_SSE2 1
#include <emmintrin.h>
#elif !defined(ORB_PORTABLE) && defined(__ARM_NEON) && defined(__aarch64__)
#define ORB_BYTE_MASKS_NEON 1
#include <arm_neon.h>
#endif

namespace orb {

inline constexpr std::size_t kMaskBytes = 64;

// The eight bytes from `at` as a word whose lowest byte is at[0], on any host.
inline std::uint64_t wordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i, word >>= 8) swapped = swapped << 8 | (word & 0xFF);
    word = swapped;
  }
  return word;
}

// Bit i of the result set where byte i of `word` equals `byte`, exactly:
// (x & 7F..) + 7F.. sets the high bit of every byte but 0, with no carry
// from one byte into the next.
inline unsigned byteMaskOfWord(std::uint64_t word, unsigned char byte) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  const std::uint64_t x = word ^ (0x0101010101010101ull * byte);
  const std::uint64_t zeroHigh = ~(((x & kLow7) + kLow7) | x | kLow7);
  // The high bits, one per byte, gathered into the top byte by one multiply.
  return static_cast<unsigned>(((zeroHigh >> 7) * 0x0102040810204080ull) >> 56);
}

inline std::uint64_t portableByteMask(const char* at, char byte) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    mask |= std::uint64_t{byteMaskOfWord(wordAt(at + 8 * i), static_cast<unsigned char>(byte))}
            << (8 * i);
  }
  return mask;
}

// The 64 bytes from `at`, all of which must be readable.
inline std::uint64_t byteMask(const char* at, char byte) {
#if defined(ORB_BYTE_MASKS_SSE2)
  const __m128i b = _mm_set1_epi8(byte);
  auto part = [&](std::size_t i) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    return static_cast<std::uint64_t>(
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, b))));
  };
  return part(0) | part(1) << 16 | part(2) << 32 | part(3) << 48;
#elif defined(ORB_BYTE_MASKS_NEON)
  const uint8x16_t b = vdupq_n_u8(static_cast<unsigned char>(byte));
  const uint8x16_t bits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
  auto part = [&](std::size_t i) {
    const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const unsigned char*>(at + 16 * i));
    return vandq_u8(vceqq_u8(bytes, b), bits);
  };
  // Pairwise sums fold each group of eight flags into one byte of the mask.
  uint8x16_t sum = vpaddq_u8(vpaddq_u8(part(0), part(1)), vpaddq_u8(part(2), part(3)));
  sum = vpaddq_u8(sum, sum);
  return vgetq_lane_u64(vreinterpretq_u64_u8(sum), 0);
#else
  return portableByteMask(at, byte);
#endif
}

// As byteMask for the `count` (below 64) bytes from `at`; the bits beyond stay clear.
inline std::uint64_t byteMaskOfShort(const char* at, std::size_t count, char byte) {
  char padded[kMaskBytes] = {};
  for (std::size_t i = 0; i < count; ++i) padded[i] = at[i];
  return byteMask(padded, byte) & ((std::uint64_t{1} << count) - 1);
}

// The set bits of `x`. Without an instruction for it the compiler calls a
// library function; these few steps cost less.
inline int countOnes(std::uint64_t x) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return std::popcount(x);
#else
  x -= (x >> 1) & 0x5555555555555555ull;
  x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((x * 0x0101010101010101ull) >> 56);
#endif
}

}  // namespace orb
