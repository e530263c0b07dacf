#pragma once
// The callers log scanner: call records ("*" line, then a details line with
// date, time, baud text and node) and event lines classified by column 5.
// The rules themselves are in scan_rules.h.

#include "log/call_stats.h"
#include "text_streams/text_reader.h"

namespace orb {

// Reads the log to its end in one pass and gives its counts, from zero and
// the starting dates. The split over threads is a room of its own
// (src/split_scan), which gives the same counts.
CallStats scanCallersLog(TextReader& log);

// The same counts, every record read through the reader's own operations:
// the smaller code, for a CPU on which the reads straight on the buffered
// bytes (64-byte masks in 64-bit words) cost more than they save.
CallStats scanCallersLogByReader(TextReader& log);

}  // namespace orb
