/*
 * Turns a stretch of bytes into two bitmaps, one marking CRs and one marking spaces, 64 bytes to a
 * word. Several interchangeable loops do this with vectors of different widths, and each must give
 * identical bits. On x86-64 with GNU extensions the CPU is asked at run time which loops it can
 * run, and makeLineBitmaps keeps the first one listed; elsewhere the loop is fixed at compile
 * time.
 */
#include "log/line_bitmaps.h"

#include "log/byte_masks.h"
#include "text_streams/text_reader.h"

#if !defined(ORB_PORTABLE) && defined(__x86_64__) && defined(__GNUC__)
#define ORB_LINE_BITMAPS_CHOSEN_AT_RUN_TIME 1
#include <immintrin.h>
#endif

namespace orb {
namespace {

// SSE2 on x86-64, NEON on arm64, 64-bit words elsewhere (byte_masks.h).
void makeWithByteMasks(const char* at, std::size_t words, LineBitmaps& maps) {
  for (std::size_t k = 0; k < words; ++k, at += kMaskBytes) {
    maps.crs[k] = byteMask(at, kCarriageReturn);
    maps.spaces[k] = byteMask(at, ' ');
  }
}

#if defined(ORB_LINE_BITMAPS_CHOSEN_AT_RUN_TIME)
// Compiled for AVX2 and AVX-512BW here alone, and run only where the CPU
// has them: the rest of the program stays for any x86-64.
__attribute__((target("avx2"))) inline std::uint64_t halvesMask(const __m256i& low,
                                                                const __m256i& high,
                                                                const __m256i& byte) {
  // The mask comes back as a signed int: a match in byte 31 makes it negative, and widening it
  // without the cast to unsigned would set bits 32 to 63 as well.
  const auto lowBits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, byte)));
  const auto highBits = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, byte)));
  // A match in byte 5 of the high half is byte 37 of the word, so it lands on bit 5 + 32 = 37.
  return std::uint64_t{lowBits} | std::uint64_t{highBits} << 32;
}

__attribute__((target("avx2"))) void makeWithAvx2(const char* at, std::size_t words,
                                                  LineBitmaps& maps) {
  const __m256i cr = _mm256_set1_epi8(kCarriageReturn);
  const __m256i space = _mm256_set1_epi8(' ');
  for (std::size_t k = 0; k < words; ++k, at += kMaskBytes) {
    // Unaligned loads, since a stretch starts wherever a record does.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
    maps.crs[k] = halvesMask(low, high, cr);
    maps.spaces[k] = halvesMask(low, high, space);
  }
}

__attribute__((target("avx512bw"))) void makeWithAvx512(const char* at, std::size_t words,
                                                        LineBitmaps& maps) {
  const __m512i cr = _mm512_set1_epi8(kCarriageReturn);
  const __m512i space = _mm512_set1_epi8(' ');
  for (std::size_t k = 0; k < words; ++k, at += kMaskBytes) {
    const __m512i bytes = _mm512_loadu_si512(at);
    // The compare yields the 64-bit mask directly, so no halves need joining.
    maps.crs[k] = _mm512_cmpeq_epi8_mask(bytes, cr);
    maps.spaces[k] = _mm512_cmpeq_epi8_mask(bytes, space);
  }
}
#endif

}  // namespace

LineBitmapMakers lineBitmapMakersOfThisCpu() {
  LineBitmapMakers makers{};
#if defined(ORB_LINE_BITMAPS_CHOSEN_AT_RUN_TIME)
  __builtin_cpu_init();
  // Widest first: makeLineBitmaps takes entry 0. The SSE2 entry is added without a test, so the
  // list is never empty.
  if (__builtin_cpu_supports("avx512bw"))
    makers.all[makers.count++] = {"AVX-512BW", makeWithAvx512};
  if (__builtin_cpu_supports("avx2")) makers.all[makers.count++] = {"AVX2", makeWithAvx2};
  makers.all[makers.count++] = {"SSE2", makeWithByteMasks};
#elif defined(ORB_BYTE_MASKS_NEON)
  makers.all[makers.count++] = {"NEON", makeWithByteMasks};
#else
  makers.all[makers.count++] = {"64-bit words", makeWithByteMasks};
#endif
  return makers;
}

void makeLineBitmaps(const char* at, std::size_t words, LineBitmaps& maps) {
#if defined(ORB_LINE_BITMAPS_CHOSEN_AT_RUN_TIME)
  // Initialised on the first call only, even when several threads arrive together; later calls
  // reuse the pointer.
  static const MakeLineBitmaps chosen = lineBitmapMakersOfThisCpu().all[0].make;
  chosen(at, words, maps);
#else
  makeWithByteMasks(at, words, maps);
#endif
}

}  // namespace orb
