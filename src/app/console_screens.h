#pragma once
// The program's own console screens.

#include "log/call_stats.h"
#include "textio/console.h"

namespace orb {

void showUsageScreen(Console& console);
void showRunBanner(Console& console);
void showDateRange(Console& console, const DateText& firstDate, const DateText& lastDate);
void showFarewell(Console& console);

}  // namespace orb
