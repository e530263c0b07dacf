#pragma once
// The callers log scanner: call records ("*" line, then a details line with
// date, time, baud text and node) and event lines classified by column 5.

#include "log/call_stats.h"
#include "textio/text.h"
#include "textio/text_reader.h"

namespace orb {

// A decoder's value before any call record set it. On the first record a
// character the decoder does not know counts in no element, there being no
// earlier value to repeat.
inline constexpr int kNotYetKnown = -1;
// Every hour past 23 behaves alike: only a later digit brings it back.
inline constexpr int kHourOutOfRange = 24;

using TimeText = Text<5>;

// Reads until `count` spaces are read (the last one included) or the line ends.
void skipPastSpaces(TextReader& log, int count);

inline void decodeHour(const TimeText& timeText, int& hour) {
  // A time of fewer than two characters has no second character to set the
  // hour with; the first-character rule still applies to what there is.
  if (timeText.size() >= 2 && timeText[1] >= '0' && timeText[1] <= '9') hour = timeText[1] - '0';
  if (timeText.empty() || hour == kNotYetKnown) return;
  hour += (timeText[0] == '1') * 10 + (timeText[0] == '2') * 20;
  if (hour >= kHours) hour = kHourOutOfRange;
}

// May read the baud text's second character.
void decodeBaud(char first, TextReader& log, int& baudCode);

inline void decodeNode(char c, int& node) {
  if (c >= '1' && c <= '5') node = c - '0';
}

void scanCallersLog(TextReader& log, CallStats& stats);

}  // namespace orb
