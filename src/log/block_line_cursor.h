#pragma once
// The reader's operations straight on bytes in memory, for passes that are
// known to stay clear of the bytes' end and of any code 26 (scan_loop.h).
// Byte for byte the same rules as TextReader, without its checks. Line
// ends are read off a mask of the CRs of 64 bytes, bit by bit, and spaces are
// skipped by a mask of them.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "log/byte_masks.h"
#include "log/force_inline.h"
#include "textio/text.h"
#include "textio/text_reader.h"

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
  // The bytes from `position` to `end` are in memory; the passes never reach `end`.
  BlockLineCursor(const char* position, const char* end)
      : p_(position),
        base_(position),
        end_(end),
        size_(static_cast<std::size_t>(end - position)),
        crFirst_(crsAt(0)),
        crSecond_(crsAt(kMaskBytes)) {
    lineEnd_ = nextLineEnd();
  }

  const char* position() const { return p_; }

  // The CR at or after the position.
  ORB_INLINE const char* lineEnd() {
    if (lineEnd_ < p_) lineEnd_ = nextLineEnd();
    return lineEnd_;
  }

  ORB_INLINE char readChar() { return *p_++; }
  // The next character, moving past it only when `take` is set: a decision
  // taken without a branch.
  ORB_INLINE char readCharWhen(bool take) {
    const char c = *p_;
    p_ += take;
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
    p_ = lineEnd() + 1;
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
  // The CRs of the block at `offset`, or of what is left of the bytes there.
  ORB_INLINE std::uint64_t crsAt(std::size_t offset) const {
    if (offset + kMaskBytes <= size_) return byteMask(base_ + offset, kCarriageReturn);
    return offset < size_ ? byteMaskOfShort(base_ + offset, size_ - offset, kCarriageReturn) : 0;
  }
  // The CRs of two blocks in a row are at hand, from the first position on;
  // the position only moves forward, and never past a CR that was not found
  // before. Whether a line ends in the block it starts in is anybody's guess,
  // so the window moves on by a block without a branch, the mask of the block
  // after it made whether it is needed or not.
  ORB_INLINE const char* nextLineEnd() {
    const auto at = static_cast<std::size_t>(p_ - base_);
    for (;;) {
      // Past blocks with no CR the position may lie before the first one.
      std::size_t from = at > crBlock_ ? at - crBlock_ : 0;
      if (from < 2 * kMaskBytes) {
        const bool onward = from >= kMaskBytes;
        const std::uint64_t third = crsAt(crBlock_ + 2 * kMaskBytes);
        crBlock_ += onward ? kMaskBytes : 0;
        crFirst_ = onward ? crSecond_ : crFirst_;
        crSecond_ = onward ? third : crSecond_;
        from -= onward ? kMaskBytes : 0;
        const std::uint64_t first = crFirst_ & (~std::uint64_t{0} << from);
        if ((first | crSecond_) != 0) {
          const int bit = first != 0 ? std::countr_zero(first)
                                     : static_cast<int>(kMaskBytes) + std::countr_zero(crSecond_);
          return base_ + crBlock_ + bit;
        }
      }
      // A line longer than a block, or none of the two holds a CR.
      if (crBlock_ + kMaskBytes >= size_) return end_;  // not met
      crBlock_ += kMaskBytes;
      crFirst_ = crSecond_;
      crSecond_ = crsAt(crBlock_ + kMaskBytes);
    }
  }
  ORB_INLINE std::size_t fieldLength(std::size_t limit) {
    const auto left = static_cast<std::size_t>(lineEnd() - p_);
    return left < limit ? left : limit;
  }

  const char* p_;
  const char* base_;
  const char* end_;
  std::size_t size_;
  std::size_t crBlock_ = 0;  // offset of the first of the two blocks
  std::uint64_t crFirst_;
  std::uint64_t crSecond_;
  const char* lineEnd_;
  const char* spaceBlock_ = nullptr;
  std::uint64_t spaceBits_ = 0;
};

}  // namespace orb
