#pragma once
// The scanner's rules for one pass, written once for any input that has the
// reader's operations: the reader itself, or a cursor straight on its buffer
// for the passes that fit in it.

#include "log/call_stats.h"
#include "log/scanner.h"

namespace orb::scan {

struct WorkingValues {
  DateText dateText;
  TimeText timeText;
  int hour = kNotYetKnown;
  int baudCode = kNotYetKnown;
  int node = kNotYetKnown;
  Text<3> eventWord;
};

template <class Input>
inline void skipSpaces(Input& log, int count) {
  int spaces = 0;
  while (spaces < count && !log.atEndOfLine()) {
    if (log.readChar() == ' ') ++spaces;
  }
}

template <class Input>
constexpr void decodeBaudFrom(char first, Input& log, int& baudCode) {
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

// What a details line that reached its date adds.
[[gnu::always_inline]] inline void countDatedCall(CallStats& stats, WorkingValues& work) {
  if (textGreater(stats.firstDate, work.dateText)) stats.firstDate = work.dateText;
  decodeHour(work.timeText, work.hour);
  // Hours 24 and up, from "24" to "29" or a kept hour plus 10 or 20, count in no hour.
  if (work.hour >= 0 && work.hour < kHours) countOne(stats.hourCalls[work.hour]);
  if (work.baudCode != kNotYetKnown) countOne(stats.baudCalls[work.baudCode]);
  if (work.node != kNotYetKnown) countOne(stats.nodeCalls[work.node]);
}

template <class Input>
inline void scanCallRecord(Input& log, CallStats& stats, WorkingValues& work) {
  countOne(stats.totalCalls);
  log.skipLine();
  skipSpaces(log, 5);
  if (log.atEndOfLine()) {
    log.skipLine();
    return;
  }
  log.readField(work.dateText);
  log.readChar();
  log.readField(work.timeText);
  skipSpaces(log, 2);
  decodeBaudFrom(log.readChar(), log, work.baudCode);
  skipSpaces(log, 4);
  decodeNode(log.readChar(), work.node);
  log.skipLine();
  countDatedCall(stats, work);
}

// Column 1 has been read. A line too short for column 5, or for column 7
// where a rule tests it, fails the tests that need the missing column.
template <class Input>
inline void scanEventLine(Input& log, CallStats& stats, WorkingValues& work) {
  Text<3>& word = work.eventWord;
  log.skipField(3);
  log.readField(word);
  const char column7 = word.size() == 3 ? word[2] : '\0';
  if (!word.empty()) {
    switch (word[0]) {
      case 'C':
        log.readField(word);
        if (word.view() == "ler") countOne(stats.lockedOutCalls);
        break;
      case 'N':
        skipSpaces(log, 2);
        log.readField(word);
        if (word.view() == "add") countOne(stats.newUsers);
        break;
      case 'R':
        if (column7 == 'q') {
          countOne(stats.sysopPaged);
        } else {
          log.readChar();
          log.readChar();
          log.readField(word);
          countOne(word.view() == "Doo" ? stats.doorBulletins : stats.bulletinsRead);
        }
        break;
      case 'E':
        if (column7 == 't') countOne(stats.messagesEntered);
        if (column7 == 'c') countOne(stats.exceededTime);
        if (column7 == 'e') countOne(stats.doorsExecuted);
        break;
      case 'K':
        countOne(stats.keyboardTimeouts);
        break;
      case 'L':
        countOne(stats.droppedCarrier);
        break;
      case 'D':
        countOne(stats.filesDownloaded);
        break;
      case 'U':
        countOne(stats.filesUploaded);
        break;
      case 'I':
        countOne(stats.wrongPasswords);
        break;
      default:
        break;
    }
  }
  log.skipLine();
}

// One pass from column 1 of a line.
template <class Input>
inline void scanPass(Input& log, CallStats& stats, WorkingValues& work) {
  if (log.readChar() == '*') {
    scanCallRecord(log, stats, work);
  } else {
    scanEventLine(log, stats, work);
  }
}

}  // namespace orb::scan
