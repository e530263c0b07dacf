#include "log/scanner.h"

#include "log/buffered_line_cursor.h"
#include "log/scan_rules.h"

namespace orb {
namespace {

// More CRs than one pass can move past: at most six, for a call record (the
// skipLine of its "*" line, four single characters its details line may take
// beyond its end, and its closing skipLine). The CRs after them keep the LF
// test and every field read inside the buffer.
constexpr int kLineEndsOnePassMayNeed = 8;

}  // namespace

void scanCallersLog(TextReader& log, CallStats& stats) {
  stats.totalCalls = 0;
  stats.firstDate = DateText("12/31/99");
  stats.lastDate = DateText("00/00/00");
  scan::WorkingValues work;
  for (;;) {
    const TextReader::Window window = log.windowWithLineEndsAhead(kLineEndsOnePassMayNeed);
    if (window.last != nullptr) {
      // Neither a code 26 nor the end of the file lies before `last`, so the
      // end-of-file test of each pass is false there, and the same rules run
      // on the buffer directly.
      BufferedLineCursor cursor(log.position(), window.limit);
      while (cursor.position() <= window.last) scan::scanPass(cursor, stats, work);
      log.moveTo(cursor.position());
      continue;
    }
    if (log.atEndOfFile()) break;
    scan::scanPass(log, stats, work);
  }
  stats.firstDate = work.firstDate.text;
  // Only the last dated record's date, and only when above the starting
  // value; a log with no dated record leaves "00/00/00".
  if (work.dateText.view() > stats.lastDate.view()) stats.lastDate = work.dateText;
}

}  // namespace orb
