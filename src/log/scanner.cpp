/*
 * Both scans start from zero counts and the starting last date, pass the carried values through
 * the records in order, and set the dates once, after the last record.
 */
#include "log/scanner.h"

#include "log/scan_loop.h"

namespace orb {

CallStats scanCallersLog(TextReader& log) {
  CallStats stats;
  stats.lastDate = DateText(kLastDateAtStart);
  scan::WorkingValues work;
  scan::scanRecords(log, stats, work);
  scan::setDates(stats, work.firstDate, work.dateText);
  return stats;
}

CallStats scanCallersLogByReader(TextReader& log) {
  CallStats stats;
  stats.lastDate = DateText(kLastDateAtStart);
  scan::WorkingValues work;
  while (!log.atEndOfFile()) scan::scanRecord(log, stats, work);
  scan::setDates(stats, work.firstDate, work.dateText);
  return stats;
}

}  // namespace orb
