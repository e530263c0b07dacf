/*
 * Zeroes the hour, baud and node counts and the events that kEventCounters lists.
 */
#include "log/call_stats.h"

namespace orb {

void resetCallStats(CallStats& stats) {
  stats.hourCalls.fill(0);
  stats.baudCalls.fill(0);
  stats.nodeCalls.fill(0);
  for (const NamedCounter& event : kEventCounters) stats.*event.field = 0;
}

}  // namespace orb
