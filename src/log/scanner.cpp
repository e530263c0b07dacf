#include "log/scanner.h"

#include "log/parallel_scan.h"
#include "log/scan_loop.h"

namespace orb {

void scanCallersLog(TextReader& log, CallStats& stats) {
  // A long log on disk is split over the CPUs; the counts are the same.
  const RandomAccessSource* file = log.randomAccess();
  if (file != nullptr && log.offset() == 0) {
    const ScanSplit split = scanSplitFor(file->size(), file->concurrentReaders());
    if (split.threads > 1) return scanCallersLogSplit(*file, stats, split);
  }
  stats.totalCalls = 0;
  stats.firstDate = DateText("12/31/99");
  stats.lastDate = DateText("00/00/00");
  scan::WorkingValues work;
  scan::scanPasses(log, stats, work);
  scan::setDates(stats, work.firstDate, work.dateText);
}

}  // namespace orb
