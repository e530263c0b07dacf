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

void decodeHour(const TimeText& timeText, int& hour);
// May read the baud text's second character.
void decodeBaud(char first, TextReader& log, int& baudCode);
void decodeNode(char c, int& node);

void scanCallersLog(TextReader& log, CallStats& stats);

}  // namespace orb
