// DOS has one processor and no threads: the scan is never split, and the
// split scan's room is not built. On a 16-bit 386 every record goes through
// the reader, which is both smaller and faster there than the reads off
// 64-bit masks.

#include "log/scanner.h"
#include "split_scan/split_scan.h"

namespace orb {

CallStats scanCallersLogOnThreads(TextReader& log, int) {
  return scanCallersLogByReader(log);
}

}  // namespace orb
