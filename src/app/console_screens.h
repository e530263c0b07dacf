#pragma once
// The program's own console screens.

#include "console/console.h"
#include "log/call_stats.h"

namespace orb {

void showUsageScreen(Console& console);
void showRunBanner(Console& console);
void showDateRange(Console& console, const DateText& firstDate, const DateText& lastDate);
void showFarewell(Console& console);

}  // namespace orb
