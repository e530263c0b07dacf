#pragma once
// The passes of the scan from the reader's position on: straight on the
// buffer wherever a pass is known to fit in it, through the reader elsewhere.
// The whole log in one go, or one piece of it for the split scan.

#include <cstdint>

#include "log/buffered_line_cursor.h"
#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/scan_rules.h"
#include "textio/text_reader.h"

namespace orb::scan {

// More CRs than one pass can move past: at most six, for a call record (the
// skipLine of its "*" line, four single characters its details line may take
// beyond its end, and its closing skipLine). The CRs after them keep the LF
// test and every field read inside the buffer.
inline constexpr int kLineEndsOnePassMayNeed = 8;

inline constexpr std::uint64_t kNoStop = UINT64_MAX;

enum class PassesEnd { kAtStop, kEndOfLog };

// Passes until the next one would start at or past the reader offset
// `stopAt`, or until the log ends: no character left, or a code 26, where a
// pass would start.
template <class Work>
PassesEnd scanPasses(TextReader& log, CallStats& stats, Work& work,
                     std::uint64_t stopAt = kNoStop) {
  for (;;) {
    const std::uint64_t at = log.offset();
    if (at >= stopAt) return PassesEnd::kAtStop;
    const TextReader::Window window = log.windowWithLineEndsAhead(kLineEndsOnePassMayNeed);
    if (window.last != nullptr) {
      // Neither a code 26 nor the end of the file lies before `last`, so the
      // end-of-file test of each pass is false there, and the same rules run
      // on the buffer directly.
      const char* position = log.position();
      const char* last = window.last;
      if (stopAt - at <= static_cast<std::uint64_t>(last - position)) {
        last = position + (stopAt - at - 1);  // the last pass starts before the stop
      }
      BufferedLineCursor cursor(position, window.limit);
      while (cursor.position() <= last) scanPass(cursor, stats, work);
      log.moveTo(cursor.position());
      continue;
    }
    if (log.atEndOfFile()) return PassesEnd::kEndOfLog;
    scanPass(log, stats, work);
  }
}

// The dates, from the working values that the last pass left.
inline void setDates(CallStats& stats, const EarliestDate& firstDate, const DateText& dateText) {
  stats.firstDate = firstDate.text;
  // Only the last dated record's date, and only when above the starting
  // value; a log with no dated record leaves "00/00/00".
  if (dateText.view() > stats.lastDate.view()) stats.lastDate = dateText;
}

}  // namespace orb::scan
