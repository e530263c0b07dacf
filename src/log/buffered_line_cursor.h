#pragma once
// The reader's operations straight on its buffer, for passes that are known
// to stay clear of the buffer's end and of any code 26 (see
// TextReader::windowWithLineEndsAhead). Byte for byte the same rules
// as TextReader, without its checks.

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && !defined(ORB_PORTABLE)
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
#if defined(__SSE2__) && !defined(ORB_PORTABLE)
  const __m128i cr = _mm_set1_epi8(kCarriageReturn);
  for (; limit - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr));
    if (hits != 0) return at + std::countr_zero(static_cast<unsigned>(hits));
  }
#endif
  return static_cast<const char*>(std::memchr(at, kCarriageReturn, limit - at));
}

// Within the window there is no code 26 before `limit`, so a line ends at
// its CR alone, and the next CR, found once, tells every read where to stop.
class BufferedLineCursor {
 public:
  BufferedLineCursor(const char* position, const char* limit) : p_(position), limit_(limit) {}

  const char* position() const { return p_; }

  char readChar() { return *p_++; }
  // The next character, moving past it only when `take` is set: a decision
  // taken without a branch.
  char readCharWhen(bool take) {
    const char c = *p_;
    p_ += take;
    return c;
  }

  template <std::size_t Max>
  void readField(Text<Max>& into) {
    const std::size_t n = fieldLength(Max);
    into.assign({p_, n});
    p_ += n;
  }
  void skipField(std::size_t limit) { p_ += fieldLength(limit); }

  void skipLine() {
    p_ = lineEnd() + 1;
    if (*p_ == kLineFeed) ++p_;
  }

  bool atEndOfLine() { return p_ == lineEnd(); }

 private:
  // The CR at or after the position; a position only moves forward.
  const char* lineEnd() {
    if (lineEnd_ < p_) lineEnd_ = lineEndFrom(p_, limit_);
    return lineEnd_;
  }
  std::size_t fieldLength(std::size_t limit) {
    const auto left = static_cast<std::size_t>(lineEnd() - p_);
    return left < limit ? left : limit;
  }

  const char* p_;
  const char* limit_;
  const char* lineEnd_ = nullptr;
};

}  // namespace orb
