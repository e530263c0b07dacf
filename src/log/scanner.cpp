#include "log/scanner.h"

#include "log/scan_loop.h"

namespace orb {

void scanCallersLog(TextReader& log, CallStats& stats) {
  stats.totalCalls = 0;
  stats.firstDate = DateText("12/31/99");
  stats.lastDate = DateText("00/00/00");
  scan::WorkingValues work;
  scan::scanPasses(log, stats, work);
  scan::setDates(stats, work.firstDate, work.dateText);
}

}  // namespace orb
