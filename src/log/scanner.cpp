#include "log/scanner.h"

#include "log/parallel_scan.h"
#include "log/scan_loop.h"

namespace orb {

CallStats scanCallersLog(TextReader& log, int threads) {
  // A long log on disk is split over the threads; the counts are the same.
  const RandomAccessSource* file = log.randomAccess();
  if (file != nullptr && log.offset() == 0) {
    const ScanSplit split = scanSplitFor(file->size(), threads);
    if (split.threads > 1) return scanCallersLogSplit(*file, split);
  }
  CallStats stats;
  stats.lastDate = DateText(kLastDateAtStart);
  scan::WorkingValues work;
  scan::scanPasses(log, stats, work);
  scan::setDates(stats, work.firstDate, work.dateText);
  return stats;
}

}  // namespace orb
