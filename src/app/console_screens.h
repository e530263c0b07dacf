#pragma once
// The program's own console screens.

#include "console/console.h"
#include "log/call_stats.h"

namespace orb {

void showUsageScreen(Console& console);
void showRunBanner(Console& console);
// The one line of a run that waits for another run's display files.
void showLockWait(Console& console);
void showDateRange(Console& console, const DateText& firstDate, const DateText& lastDate);
void showFarewell(Console& console);

}  // namespace orb
