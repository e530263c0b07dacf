#pragma once
// The reader's operations straight on bytes in memory, for records that are
// known to stay clear of the bytes' end and of any code 26 (scan_loop.h).
// Byte for byte the same rules as TextReader, without its checks. Line
// ends are read off a mask of the CRs of 64 bytes, bit by bit, and spaces are
// skipped by a mask of them.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "log/byte_masks.h"
#include "log/force_inline.h"
#include "text/text.h"
#include "text_streams/text_reader.h"

namespace orb {

// The mask of the 64 bytes from `at`, of as many as there are before `end`.
inline std::uint64_t maskBefore(const char* at, const char* end, char byte) {
  const auto left = static_cast<std::size_t>(end - at);
  return left >= kMaskBytes ? byteMask(at, byte) : byteMaskOfShort(at, left, byte);
}

// Its members stay in registers when it is a local variable: every
// operation is inlined, and nothing takes its address.
class BlockLineCursor {
 public:
  // The bytes from `position` to `end` are in memory; the records never reach `end`.
  BlockLineCursor(const char* position, const char* end)
      : p_(position), from_(position), end_(end) {
    lineEnd_ = nextLineEnd();
  }

  const char* position() const { return p_; }

  // The CR at or after the position.
  ORB_INLINE const char* lineEnd() {
    if (lineEnd_ < p_) lineEnd_ = nextLineEnd();
    return lineEnd_;
  }

  // Forward to `to`, which another input read up to; no CR lies from
  // `searchFrom` to it.
  ORB_INLINE void moveTo(const char* to, const char* searchFrom) {
    p_ = to;
    from_ = searchFrom;
  }

  ORB_INLINE char readChar() {
    from_ = p_ + 1;  // the character may have been a CR
    return *p_++;
  }
  // The next character, moving past it only when `take` is set: a decision
  // taken without a branch.
  ORB_INLINE char readCharWhen(bool take) {
    const char c = *p_;
    p_ += take;
    from_ = p_;
    return c;
  }

  template <std::size_t Max>
  ORB_INLINE void readField(Text<Max>& into) {
    const std::size_t n = fieldLength(Max);
    into.assign({p_, n});
    p_ += n;
  }
  ORB_INLINE void skipField(std::size_t limit) { p_ += fieldLength(limit); }

  ORB_INLINE void skipLine() {
    p_ = from_ = lineEnd() + 1;
    p_ += *p_ == kLineFeed;
  }

  ORB_INLINE bool atEndOfLine() { return p_ == lineEnd(); }

  // Past the `count`th space, or to the line end when the line holds fewer.
  ORB_INLINE void skipPastSpaces(int count) {
    const char* const end = lineEnd();
    while (count > 0 && p_ != end) {
      if (spaceBlock_ == nullptr || static_cast<std::size_t>(p_ - spaceBlock_) >= kMaskBytes) {
        spaceBlock_ = p_;
        spaceBits_ = maskBefore(p_, end_, ' ');
      }
      const auto from = static_cast<std::size_t>(p_ - spaceBlock_);
      const auto left = static_cast<std::size_t>(end - p_);
      const std::size_t span = left < kMaskBytes - from ? left : kMaskBytes - from;
      std::uint64_t spaces = spaceBits_ >> from;
      if (span < kMaskBytes) spaces &= (std::uint64_t{1} << span) - 1;
      std::uint64_t last = spaces;
      for (int i = 1; i < count; ++i) last &= last - 1;
      if (last != 0) {
        p_ += std::countr_zero(last) + 1;
        return;
      }
      count -= countOnes(spaces);
      p_ += span;
    }
  }

 private:
  // The first CR at or after the position, from the mask of 64 bytes: most
  // lines end within them, so the one test is nearly always foreseen. They
  // start where no CR can lie before the position, mostly the byte after the
  // last line end, so that the search need not wait for the test for an LF.
  ORB_INLINE const char* nextLineEnd() {
    for (const char* at = from_;; at += kMaskBytes) {
      if (static_cast<std::size_t>(end_ - at) < kMaskBytes) return lineEndNearTheEnd(at);
      const std::uint64_t crs = byteMask(at, kCarriageReturn);
      if (crs != 0) return at + std::countr_zero(crs);
    }
  }
  ORB_OUT_OF_LINE const char* lineEndNearTheEnd(const char* at) const {
    const std::uint64_t crs = maskBefore(at, end_, kCarriageReturn);
    return crs != 0 ? at + std::countr_zero(crs) : end_;  // end_: not met
  }
  ORB_INLINE std::size_t fieldLength(std::size_t limit) {
    const auto left = static_cast<std::size_t>(lineEnd() - p_);
    return left < limit ? left : limit;
  }

  const char* p_;
  const char* from_;  // at or before p_, with no CR from it to p_
  const char* end_;
  const char* lineEnd_;
  const char* spaceBlock_ = nullptr;
  std::uint64_t spaceBits_ = 0;
};

}  // namespace orb
