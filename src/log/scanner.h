#pragma once
// The callers log scanner: call records ("*" line, then a details line with
// date, time, baud text and node) and event lines classified by column 5.
// The rules themselves are in scan_rules.h.

#include "log/call_stats.h"
#include "textio/text_reader.h"

namespace orb {

// Reads the log to its end and gives its counts, from zero and the starting
// dates. A long log in a file is read at offsets of its own on up to
// `threads` threads (parallel_scan.h), with the same counts; the reader
// itself then stays where it was.
CallStats scanCallersLog(TextReader& log, int threads = 1);

}  // namespace orb
