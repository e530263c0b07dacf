#include "log/scanner.h"

#include "log/scan_rules.h"
#include "log/whole_lines.h"
#include "textio/buffered_line_cursor.h"

namespace orb {
namespace {

// More CRs than one pass can move past: at most six, for a call record (the
// skipLine of its "*" line, four single characters its details line may take
// beyond its end, and its closing skipLine). The CRs after them keep the LF
// test and every field read inside the buffer.
constexpr int kLineEndsOnePassMayNeed = 8;

}  // namespace

void skipPastSpaces(TextReader& log, int count) {
  scan::skipSpaces(log, count);
}

void decodeBaud(char first, TextReader& log, int& baudCode) {
  scan::decodeBaudFrom(first, log, baudCode);
}

void scanCallersLog(TextReader& log, CallStats& stats) {
  stats.totalCalls = 0;
  stats.firstDate = DateText("12/31/99");
  stats.lastDate = DateText("00/00/00");
  scan::WorkingValues work;
  scan::EventCounters counters(stats);
  for (;;) {
    const TextReader::Window window = log.windowWithLineEndsAhead(kLineEndsOnePassMayNeed);
    if (window.last != nullptr) {
      // Neither a code 26 nor the end of the file lies before `last`, so the
      // end-of-file test of each pass is false there. Whole lines are read
      // directly; only a line the general pass must take gets a cursor.
      const char* line = log.position();
      while (line <= window.last) {
        const char* end = lineEndFrom(line, window.limit);
        const char* next = end[1] == kLineFeed ? end + 2 : end + 1;
        if (*line != '*') {
          if (scan::scanWholeEventLine(line, static_cast<std::size_t>(end - line), stats,
                                       counters)) {
            line = next;
            continue;
          }
        } else {
          const char* detailsEnd = lineEndFrom(next, window.limit);
          if (scan::scanWholeDetailsLine(next, static_cast<std::size_t>(detailsEnd - next),
                                         window.limit, stats, work)) {
            line = detailsEnd[1] == kLineFeed ? detailsEnd + 2 : detailsEnd + 1;
            continue;
          }
        }
        BufferedLineCursor cursor(line, window.limit);
        scan::scanPass(cursor, stats, work);
        line = cursor.position();
      }
      log.moveTo(line);
      continue;
    }
    if (log.atEndOfFile()) break;
    scan::scanPass(log, stats, work);
  }
  // Only the last dated record's date, and only when above the starting
  // value; a log with no dated record leaves "00/00/00".
  if (textGreater(work.dateText, stats.lastDate)) stats.lastDate = work.dateText;
}

}  // namespace orb
