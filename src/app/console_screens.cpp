/*
 * Writes the fixed texts of a session, from usage page and run banner to farewell, straight to the
 * console passed in. Nothing is stored here except the colour last set on that console, which
 * stays in force for whatever is written next. The tests compare much of this output byte for
 * byte.
 */
#include "app/console_screens.h"

namespace orb {
namespace {

// The width counts the text itself and pads on the left: 46 puts 34 spaces before the 12
// characters of "Orb Software", centring it on 80 columns. Width 0 adds none.
void line(Console& console, std::string_view text, int width) {
  console.output.writeText(text, width);
  console.output.endLine();
}

void emptyLines(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.output.endLine();
}

}  // namespace

void showUsageScreen(Console& console) {
  clearScreen(console);
  setTextColour(console, 132);
  line(console, "Orb Software", 46);
  setTextColour(console, 3);
  emptyLines(console, 1);
  line(console, "presents", 44);
  emptyLines(console, 1);
  line(console, "Orb SysOp Stats", 48);
  emptyLines(console, 3);
  line(console, " Please enter <C> to configure OrbStats", 60);
  // Trailing spaces bring this text to 39 characters like the one above, so both start after 21
  // spaces.
  line(console, " Pelase enter <R> to run OrbStats.     ", 60);
  emptyLines(console, 1);
  line(console, " Example |  OrbStats c", 53);
  setTextColour(console, 14);
}

void showRunBanner(Console& console) {
  emptyLines(console, 1);
  setTextColour(console, 13);
  line(console, "Orb Software", 46);
  emptyLines(console, 1);
  setTextColour(console, 9);
  line(console, "Presents", 44);
  emptyLines(console, 1);
  setTextColour(console, 129);
  line(console, "Orb SysOp Stats", 48);
  setTextColour(console, 12);
  emptyLines(console, 2);
  line(console, "Now reading CALLERS.LOG . . . ", 0);
  emptyLines(console, 1);
}

void showLockWait(Console& console) {
  line(console, "Waiting for another run of OrbStats to finish . . . ", 0);
}

void showDateRange(Console& console, const DateText& firstDate, const DateText& lastDate) {
  console.output.writeText("Preparing statistics for CALLERS.LOG  ", 0);
  console.output.writeText(firstDate, 0);
  console.output.writeText("  to  ", 0);
  console.output.writeText(lastDate, 0);
  console.output.endLine();
  setTextColour(console, 7);
  console.output.endLine();
}

void showFarewell(Console& console) {
  // Ends a prompt's line if the cursor is still on it; otherwise this leaves an empty line.
  console.output.endLine();
  setTextColour(console, 133);
  line(console, "Thanks for using Orb SysOp Stats!!!!", 0);
  setTextColour(console, 7);
}

}  // namespace orb
