// DOS has one processor and no threads: the scan is never split. Stands in
// for src/log/parallel_scan.cpp until the scanner chooses the split scan
// only where the host has threads.

#include "host/dos/dos_runtime.h"
#include "log/parallel_scan.h"
#include "textio/failure.h"

namespace orb {

ScanSplit scanSplitFor(std::uint64_t, int) {
  return {};
}

CallStats scanCallersLogSplit(const RandomAccessSource&, const ScanSplit&, const StartThread&) {
  dos::endFailedRun(kUnexpectedException, "Runtime error 217 at unexpected exception.");
}

}  // namespace orb
