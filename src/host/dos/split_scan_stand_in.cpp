// DOS has one processor and no threads: the scan is never split, and the
// split scan's room is not built.

#include "log/scanner.h"
#include "split_scan/split_scan.h"

namespace orb {

CallStats scanCallersLogOnThreads(TextReader& log, int) {
  return scanCallersLog(log);
}

}  // namespace orb
