#pragma once
// The reader's operations straight on its buffer, for passes that are known
// to stay clear of the buffer's end and of any code 26 (see
// TextReader::windowWithLineEndsAhead). Byte for byte the same rules
// as TextReader, without its checks.

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "textio/text.h"
#include "textio/text_reader.h"

namespace orb {

// The next CR from `from`, known to lie before `limit` with no code 26 before
// it. Log lines are short: a 16-byte compare finds most ends at once, where
// memchr would spend more on the call than on the search.
inline const char* lineEndFrom(const char* from, const char* limit) {
  const char* at = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  for (; limit - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr));
    if (hits != 0) return at + __builtin_ctz(static_cast<unsigned>(hits));
  }
#endif
  return static_cast<const char*>(std::memchr(at, kCarriageReturn, limit - at));
}

class BufferedLineCursor {
 public:
  BufferedLineCursor(const char* position, const char* limit) : p_(position), limit_(limit) {}

  const char* position() const { return p_; }
  void moveTo(const char* position) { p_ = position; }
  const char* nextLineEnd() const { return lineEndFrom(p_, limit_); }

  char readChar() { return *p_++; }

  template <std::size_t Max>
  void readField(Text<Max>& into) {
    const char* start = p_;
    std::size_t n = 0;
    while (n < Max && p_[n] != kCarriageReturn && p_[n] != kEndOfFileCode) ++n;
    p_ += n;
    into.assign({start, n});
  }
  void skipField(std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && p_[n] != kCarriageReturn && p_[n] != kEndOfFileCode) ++n;
    p_ += n;
  }

  void skipLine() {
    p_ = nextLineEnd() + 1;
    if (*p_ == kLineFeed) ++p_;
  }

  bool atEndOfLine() const { return *p_ == kCarriageReturn || *p_ == kEndOfFileCode; }

 private:
  const char* p_;
  const char* limit_;
};

}  // namespace orb
