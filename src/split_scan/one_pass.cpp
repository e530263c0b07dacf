// The split scan of a host with one processor and no threads (DOS): the one
// pass, always. A build links this file or split_scan.cpp, never both.

#include "log/scanner.h"
#include "split_scan/split_scan.h"

namespace orb {

CallStats scanCallersLogOnThreads(TextReader& log, int) {
  return scanCallersLog(log);
}

}  // namespace orb
