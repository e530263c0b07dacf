// The split scan of a host with one processor and no threads (DOS): the one
// pass, always. A build links this file or split_scan.cpp, never both.
// Every record goes through the reader there: on a 16-bit 386 that is both
// smaller and faster than the reads off 64-bit masks.

#include "log/scanner.h"
#include "split_scan/split_scan.h"

namespace orb {

CallStats scanCallersLogOnThreads(TextReader& log, int) {
  return scanCallersLogByReader(log);
}

}  // namespace orb
