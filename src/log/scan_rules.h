#pragma once
// The rules of the callers log, each written once: the values that carry
// from one record to the next, the decoders of hour, baud text and node, and
// the event lines by their columns. A change to what is counted starts here
// and in scan_records.h (the reads of one record, in their order); the
// tables of scan_tables.h are made from these at compile time.

#include <cstddef>
#include <cstdint>

#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/force_inline.h"
#include "text/text.h"

namespace orb::scan {

// A decoder's value before any call record set it. On the first record a
// character the decoder does not know counts in no element, there being no
// earlier value to repeat.
inline constexpr int kNoRecordYet = -1;
// Every hour past 23 behaves alike: only a later digit brings it back.
inline constexpr int kHourOutOfRange = 24;

using TimeText = Text<5>;

struct WorkingValues {
  EarliestDate firstDate;
  DateText dateText;
  TimeText timeText;
  int hour = kNoRecordYet;
  int baudCode = kNoRecordYet;
  int node = kNoRecordYet;
  Text<3> eventWord;
};

// Reads until `count` spaces are read (the last one included) or the line ends.
// An input may do the same with a mask of the line's spaces.
template <class Input>
ORB_INLINE void skipPastSpaces(Input& log, int count) {
  if constexpr (requires { log.skipPastSpaces(count); }) {
    return log.skipPastSpaces(count);
  }
  int spaces = 0;
  while (spaces < count && !log.atEndOfLine()) {
    if (log.readChar() == ' ') ++spaces;
  }
}

// What the time's first character adds to the hour: one or two steps of ten.
inline constexpr int kHourStep = 10;
inline constexpr int kHourSteps = 3;  // 0, 10 or 20 added
constexpr int hourStepOf(char first) {
  return (first == '1') * kHourStep + (first == '2') * 2 * kHourStep;
}

// The baud rule: may read the baud text's second character.
template <class Input>
constexpr void decodeBaudRule(char first, Input& log, int& baudCode) {
  switch (first) {
    case '0':
      baudCode = 0;
      break;
    case '2':
      baudCode = 3;
      break;
    case '4':
      baudCode = 4;
      break;
    case '5':
      baudCode = 9;
      break;
    case '9':
      baudCode = 5;
      break;
    case '1':
      switch (log.readChar()) {
        case '2':
          baudCode = 2;
          break;
        case '4':
          baudCode = 6;
          break;
        case '9':
          baudCode = 7;
          break;
        case '1':
          baudCode = 10;
          break;
        default:
          break;
      }
      break;
    case '3':
      switch (log.readChar()) {
        case '0':
          baudCode = 1;
          break;
        case '8':
          baudCode = 8;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

ORB_INLINE void decodeNode(char c, int& node) {
  if (c >= '1' && c <= '5') node = c - '0';
}

// What an event line counts, once columns 5 to 7 are read: some rules read
// on (skip past spaces, drop characters, then compare a field of three with
// `word`) and count `ifWord` on a match; every rule counts `otherwise` when
// it reads no field or the field is another. A null counter counts nothing.
struct EventOutcome {
  int spacesFirst = 0;
  int charsFirst = 0;
  char word[4] = {};
  Counter CallStats::*ifWord = nullptr;
  Counter CallStats::*otherwise = nullptr;

  constexpr bool readsWord() const { return word[0] != '\0'; }
  constexpr bool operator==(const EventOutcome&) const = default;
};

// Any character in column 7.
inline constexpr char kAnyColumn7 = '\0';

struct EventRuleLine {
  char column5;
  char column7;  // or kAnyColumn7
  EventOutcome outcome;
};

// By column 5, and for some by column 7 too; the first line that fits
// decides, and a line that none fits counts nothing.
inline constexpr EventRuleLine kEventRules[] = {
    {'C', kAnyColumn7, {.word = "ler", .ifWord = &CallStats::lockedOutCalls}},
    {'N', kAnyColumn7, {.spacesFirst = 2, .word = "add", .ifWord = &CallStats::newUsers}},
    {'R', 'q', {.otherwise = &CallStats::sysopPaged}},
    {'R',
     kAnyColumn7,
     {.charsFirst = 2,
      .word = "Doo",
      .ifWord = &CallStats::doorBulletins,
      .otherwise = &CallStats::bulletinsRead}},
    {'E', 't', {.otherwise = &CallStats::messagesEntered}},
    {'E', 'c', {.otherwise = &CallStats::exceededTime}},
    {'E', 'e', {.otherwise = &CallStats::doorsExecuted}},
    {'K', kAnyColumn7, {.otherwise = &CallStats::keyboardTimeouts}},
    {'L', kAnyColumn7, {.otherwise = &CallStats::droppedCarrier}},
    {'D', kAnyColumn7, {.otherwise = &CallStats::filesDownloaded}},
    {'U', kAnyColumn7, {.otherwise = &CallStats::filesUploaded}},
    {'I', kAnyColumn7, {.otherwise = &CallStats::wrongPasswords}},
};

// A line too short for column 5 or column 7 gives code 0 there, which no rule
// tests for.
constexpr EventOutcome eventOutcome(char column5, char column7) {
  for (const EventRuleLine& line : kEventRules) {
    if (line.column5 == column5 && (line.column7 == kAnyColumn7 || line.column7 == column7))
      return line.outcome;
  }
  return {};
}

}  // namespace orb::scan
