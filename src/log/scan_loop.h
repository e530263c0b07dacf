#pragma once
// The records of the scan from the reader's position on: straight on the
// reader's buffered bytes wherever a record is known to fit in them, through
// the reader elsewhere. The whole log in one go, or one piece of it for the
// split scan.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "log/block_line_cursor.h"
#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/line_bitmaps.h"
#include "log/line_window_cursor.h"
#include "log/scan_records.h"
#include "text_streams/text_reader.h"

namespace orb::scan {

// More CRs than one record can move past: at most six, for a call record (the
// skipLine of its "*" line, four single characters its details line may take
// beyond its end, and its closing skipLine). The CRs after them keep the LF
// test and every field read, and the columns an event line is classified
// by, inside the bytes.
inline constexpr int kLineEndsOneRecordMayNeed = 8;

inline constexpr std::uint64_t kNoStop = UINT64_MAX;

enum class RecordsEnd { kAtStop, kEndOfLog };

// The last start of a record in `bytes` from which kLineEndsOneRecordMayNeed CRs
// lie ahead before the first code 26 or the end; null when there is none.
inline const char* lastRecordStartInside(std::string_view bytes) {
  const auto* eof =
      static_cast<const char*>(std::memchr(bytes.data(), kEndOfFileCode, bytes.size()));
  const char* p = eof != nullptr ? eof : bytes.data() + bytes.size();
  // Only the tail is looked at, backwards to the CR that is that many from the limit.
  for (int found = 0; p != bytes.data();) {
    if (*--p == kCarriageReturn && ++found == kLineEndsOneRecordMayNeed) return p;
  }
  return nullptr;
}

// One record by the block cursor, for whatever the bitmaps do not cover: a
// line longer than their 64 bits, an event line the table leaves to the
// rules, a record at the end of the bytes. Where it ended.
template <class Work>
ORB_OUT_OF_LINE const char* scanRecordByBlocks(const char* line, const char* end, CallStats& stats,
                                               Work& work) {
  BlockLineCursor cursor(line, end);
  scanRecord(cursor, stats, work);
  return cursor.position();
}

// A details line from its start (the byte after the CR before it) by the
// block cursor, when its window would overrun.
template <class Work>
ORB_OUT_OF_LINE const char* scanDetailsLineByBlocks(const char* details, const char* end,
                                                    CallStats& stats, Work& work) {
  BlockLineCursor cursor(details, end);
  if (*details == kLineFeed) cursor.readChar();
  scanDetailsLine(cursor, stats, work);
  return cursor.position();
}

// The records of one stretch whose bitmaps are made, from its first byte,
// while they start at or before `last` and the masks they need lie in the
// bitmaps: before `limit`, from which on the word after is not made. Where
// the last one ended.
template <class Work>
ORB_INLINE const char* scanRecordsOfStretch(const char* base, std::size_t limit, const char* last,
                                            const char* end, const LineBitmaps& maps,
                                            CallStats& stats, Work& work) {
  const auto lastStart = static_cast<std::size_t>(last - base);
  // The details line's window needs the 64 bytes after its start and a few more.
  const std::size_t windowBytes = kMaskBytes + LineWindowCursor::kReadsBeyond;
  const auto bytes = static_cast<std::size_t>(end - base);
  // Records start before `stop`: at or before `last`, and before `limit`.
  const std::size_t stop = lastStart < limit ? lastStart + 1 : limit;
  // The line end is looked for from `from`, at or before the line start i
  // with no CR between: mostly the byte after the last line end, so that
  // the search need not wait for the test for an LF.
  std::size_t i = 0, from = 0;
  while (i < stop) {
    const std::uint64_t crs = bitsFrom(maps.crs, from);
    if (crs == 0) {  // a line of 63 bytes or more
      i = from = static_cast<std::size_t>(scanRecordByBlocks(base + i, end, stats, work) - base);
      continue;
    }
    const std::size_t lineEnd = from + static_cast<std::size_t>(std::countr_zero(crs));
    if (base[i] == '*') {
      const std::size_t details = lineEnd + 1;
      if (details >= limit && i != 0) break;  // the next stretch starts with this record
      countOne(stats.totalCalls);
      if (details >= limit || bytes - details < windowBytes) {
        i = from = static_cast<std::size_t>(
            scanDetailsLineByBlocks(base + details, end, stats, work) - base);
        continue;
      }
      // Read on copies, so that an overrun leaves the values for the block cursor.
      LineWindowCursor window(base + details, bitsFrom(maps.crs, details),
                              bitsFrom(maps.spaces, details), windowStartAt(base + details));
      DateText dateText = work.dateText;
      TimeText timeText = work.timeText;
      int baudCode = work.baudCode, node = work.node;
      const bool dated = readDetailsLine(window, dateText, timeText, baudCode, node);
      if (window.overrun()) {
        i = from = static_cast<std::size_t>(
            scanDetailsLineByBlocks(base + details, end, stats, work) - base);
        continue;
      }
      i = details + window.offset();
      from = details + window.afterLineEnd();
      if (dated) {
        work.dateText = dateText;
        work.timeText = timeText;
        work.baudCode = baudCode;
        work.node = node;
        countDatedCall(stats, work);
      }
    } else if (countEventLineByColumns(
                   base + i, base + lineEnd, [&maps, i] { return bitsFrom(maps.spaces, i); },
                   stats)) {
      // Most event lines are counted from their columns; the rest by the rules' reads.
      from = lineEnd + 1;
      i = from + (base[from] == kLineFeed);
    } else {
      i = from = static_cast<std::size_t>(scanRecordByBlocks(base + i, end, stats, work) - base);
    }
  }
  return base + i;
}

// Scans records straight on `bytes` while they start at or before `last`,
// stretch by stretch: the bitmaps of a stretch are made once, from the first
// record that the stretch before could not take. Where the last one ended.
template <class Work>
const char* scanRecordsByStretches(std::string_view bytes, const char* last, CallStats& stats,
                                   Work& work) {
  const char* const end = bytes.data() + bytes.size();
  const char* p = bytes.data();
  LineBitmaps maps;
  while (p <= last) {
    std::size_t words = static_cast<std::size_t>(end - p) / kMaskBytes;
    if (words > kStretchWords + 1) words = kStretchWords + 1;
    if (words < 2) {  // the last bytes, record by record
      p = scanRecordByBlocks(p, end, stats, work);
      continue;
    }
    makeLineBitmaps(p, words, maps);
    p = scanRecordsOfStretch(p, kMaskBytes * (words - 1), last, end, maps, stats, work);
  }
  return p;
}

// Scans records until the next one would start at or past the reader offset
// `stopAt`, or until the log ends: no character left, or a code 26, where a
// record would start.
template <class Work>
RecordsEnd scanRecords(TextReader& log, CallStats& stats, Work& work,
                       std::uint64_t stopAt = kNoStop) {
  for (;;) {
    const std::uint64_t at = log.offset();
    if (at >= stopAt) return RecordsEnd::kAtStop;
    const std::string_view bytes = log.buffered();
    if (bytes.empty()) return RecordsEnd::kEndOfLog;
    const std::uint64_t bytesEnd = log.offsetAfterBuffered();
    const char* last = lastRecordStartInside(bytes);
    if (last != nullptr) {
      // The offsets are the file's, which a CR put in before a lone LF is not part of.
      const std::size_t beforeStop = log.bufferedBefore(stopAt);
      if (beforeStop <= static_cast<std::size_t>(last - bytes.data())) {
        last = bytes.data() + (beforeStop - 1);  // the last record starts before the stop
      }
      // Neither a code 26 nor the end of the bytes lies before the CRs ahead
      // of `last`, so the end-of-file test of each record is false there, and
      // the same rules run on the bytes directly.
      log.advance(static_cast<std::size_t>(scanRecordsByStretches(bytes, last, stats, work) -
                                           bytes.data()));
    }
    // The rest of these bytes through the reader, up to the next bytes it fetches.
    while (log.offset() < bytesEnd) {
      if (log.offset() >= stopAt) return RecordsEnd::kAtStop;
      if (log.atEndOfFile()) return RecordsEnd::kEndOfLog;
      scanRecord(log, stats, work);
    }
  }
}

// The dates, from the working values that the last record left.
inline void setDates(CallStats& stats, const EarliestDate& firstDate, const DateText& dateText) {
  stats.firstDate = firstDate.text;
  // Only the last dated record's date, and only when above the starting
  // value; a log with no dated record keeps that.
  if (dateText.view() > stats.lastDate.view()) stats.lastDate = dateText;
}

}  // namespace orb::scan
