#pragma once
// The reader's operations on the 64 bytes from a line start, read off two
// masks made once: its CRs and its spaces. A line that ends in them is then
// read with a few bit operations a step and no loop. Reads that would need
// a CR beyond the 64 bytes leave the cursor overrun: what it read is then
// not the reader's, and the caller reads the line again another way.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "log/byte_masks.h"
#include "log/force_inline.h"
#include "text/text.h"
#include "text_streams/text_reader.h"

namespace orb {

// Where the reads of a window begin: at its first byte, or one byte on, past
// the LF of the line end before it. Starting the window on that byte lets the
// masks be made without waiting for the test for the LF.
enum class WindowStart : std::size_t { kAtFirstByte = 0, kAfterLineFeed = 1 };

inline WindowStart windowStartAt(const char* start) {
  return static_cast<WindowStart>(start[0] == kLineFeed);
}

class LineWindowCursor {
 public:
  // Bytes a record may read beyond the 64, before its overrun shows: single
  // characters read past the last place a CR could be.
  static constexpr std::size_t kReadsBeyond = 8;

  // The bytes from `start` to kMaskBytes + kReadsBeyond past it are in memory.
  LineWindowCursor(const char* start, WindowStart readsFrom)
      : LineWindowCursor(start, byteMask(start, kCarriageReturn), byteMask(start, ' '), readsFrom) {
  }
  // With the masks of those 64 bytes made already (line_bitmaps.h).
  LineWindowCursor(const char* start, std::uint64_t crs, std::uint64_t spaces,
                   WindowStart readsFrom)
      : start_(start), crs_(crs), spaces_(spaces), p_(static_cast<std::size_t>(readsFrom)) {
    lineEnd_ = crs_ != 0 ? static_cast<unsigned>(std::countr_zero(crs_)) : kMaskBytes;
    overrun_ = crs_ == 0;
    // The bits below the first CR: all of them when there is none.
    spacesInLine_ = spaces_ & (crs_ - 1) & ~crs_;
  }

  // How far the reads went, and the byte after the last line end they
  // passed; valid when not overrun.
  std::size_t offset() const { return p_; }
  std::size_t afterLineEnd() const { return lineEnd_ + 1; }
  bool overrun() const { return overrun_; }

  ORB_INLINE char readChar() { return start_[p_++]; }
  ORB_INLINE char readCharWhen(bool take) {
    const char c = start_[p_];
    p_ += take;
    return c;
  }

  template <std::size_t Max>
  ORB_INLINE void readField(Text<Max>& into) {
    const std::size_t n = fieldLength(Max);
    into.assign({start_ + p_, n});
    p_ += n;
  }
  ORB_INLINE void skipField(std::size_t limit) { p_ += fieldLength(limit); }

  ORB_INLINE void skipLine() {
    p_ = lineEnd() + 1;
    p_ += start_[p_] == kLineFeed;
  }

  ORB_INLINE bool atEndOfLine() { return p_ == lineEnd(); }

  // At the start of a details line: where its first five bytes and the two
  // after the time are spaces and no CR comes before the baud text, the
  // reads of the details-line rule up to the baud text each land on the
  // same column: the date five bytes in, the time fourteen, the baud text
  // twenty-one. Then they are taken at once; false, reading nothing, for
  // any other line.
  ORB_INLINE bool readUpToBaudTextOnItsColumns(DateText& date, Text<5>& time) {
    constexpr std::uint64_t kSpaces = 0x1Full | 0x3ull << 19;
    constexpr std::uint64_t kBeforeBaudText = (std::uint64_t{1} << 21) - 1;
    if ((spaces_ >> p_ & kSpaces) != kSpaces || (crs_ >> p_ & kBeforeBaudText) != 0) return false;
    date.assign({start_ + p_ + 5, 8});
    time.assign({start_ + p_ + 14, 5});
    p_ += 21;
    return true;
  }

  // Past the `count`th space, or to the line end when the line holds fewer.
  ORB_INLINE void skipPastSpaces(int count) {
    const std::size_t end = lineEnd();
    // The spaces from the position to the line end; none from 64 on.
    std::uint64_t spaces = p_ < kMaskBytes ? spacesInLine_ >> p_ : 0;
    for (int i = 1; i < count; ++i) spaces &= spaces - 1;
    p_ = spaces != 0 ? p_ + static_cast<std::size_t>(std::countr_zero(spaces)) + 1 : end;
  }

 private:
  // The CR at or after the position: one met before, until a read passes it.
  ORB_INLINE std::size_t lineEnd() {
    if (p_ > lineEnd_) {
      const std::uint64_t ahead = p_ < kMaskBytes ? crs_ & (~std::uint64_t{0} << p_) : 0;
      // None: the line end lies beyond, and the reads that follow, whatever
      // they give, stay within a few bytes of the 64.
      lineEnd_ = ahead != 0 ? static_cast<std::size_t>(std::countr_zero(ahead))
                            : (p_ > kMaskBytes ? p_ : kMaskBytes);
      overrun_ |= ahead == 0;
      spacesInLine_ = spaces_ & (ahead - 1) & ~ahead;
    }
    return lineEnd_;
  }
  ORB_INLINE std::size_t fieldLength(std::size_t limit) {
    const std::size_t left = lineEnd() - p_;
    return left < limit ? left : limit;
  }

  const char* start_;
  std::uint64_t crs_;
  std::uint64_t spaces_;
  std::uint64_t spacesInLine_;  // of the line the position is in, up to its CR
  std::size_t p_;
  std::size_t lineEnd_;
  bool overrun_;
};

}  // namespace orb
