#pragma once
// The callers log scanner: call records ("*" line, then a details line with
// date, time, baud text and node) and event lines classified by column 5.
// The rules themselves are in scan_rules.h.

#include "log/call_stats.h"
#include "textio/text_reader.h"

namespace orb {

// Sets totalCalls and the dates to their starting values, reads the log to
// its end and counts into `stats`. A long log in a file is read at offsets of
// its own on several threads (parallel_scan.h), with the same counts; the
// reader itself then stays where it was.
void scanCallersLog(TextReader& log, CallStats& stats);

}  // namespace orb
