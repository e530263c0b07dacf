#include "log/scanner.h"

namespace orb {
namespace {

struct WorkingValues {
  DateText dateText;
  TimeText timeText;
  int hour = kNotYetKnown;
  int baudCode = kNotYetKnown;
  int node = kNotYetKnown;
  Text<3> eventWord;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void scanCallRecord(TextReader& log, CallStats& stats, WorkingValues& work) {
  countOne(stats.totalCalls);
  log.skipLine();
  skipPastSpaces(log, 5);
  if (log.atEndOfLine()) {
    log.skipLine();
    return;
  }
  log.readField(work.dateText);
  if (textGreater(stats.firstDate, work.dateText)) stats.firstDate = work.dateText;
  log.readChar();

  log.readField(work.timeText);
  decodeHour(work.timeText, work.hour);
  // Hours 24 and up, from "24" to "29" or a kept hour plus 10 or 20, count in no hour.
  if (work.hour >= 0 && work.hour < kHours) countOne(stats.hourCalls[work.hour]);

  skipPastSpaces(log, 2);
  decodeBaud(log.readChar(), log, work.baudCode);
  if (work.baudCode != kNotYetKnown) countOne(stats.baudCalls[work.baudCode]);

  skipPastSpaces(log, 4);
  decodeNode(log.readChar(), work.node);
  if (work.node != kNotYetKnown) countOne(stats.nodeCalls[work.node]);
  log.skipLine();
}

// Column 1 has been read. A line too short for column 5, or for column 7
// where a rule tests it, fails the tests that need the missing column.
void scanEventLine(TextReader& log, CallStats& stats, WorkingValues& work) {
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
        skipPastSpaces(log, 2);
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

}  // namespace

void skipPastSpaces(TextReader& log, int count) {
  int spaces = 0;
  while (spaces < count && !log.atEndOfLine()) {
    if (log.readChar() == ' ') ++spaces;
  }
}

void decodeHour(const TimeText& timeText, int& hour) {
  // A time of fewer than two characters has no second character to set the
  // hour with; the first-character rule still applies to what there is.
  if (timeText.size() >= 2 && isDigit(timeText[1])) hour = timeText[1] - '0';
  if (timeText.empty() || hour == kNotYetKnown) return;
  if (timeText[0] == '1') hour += 10;
  if (timeText[0] == '2') hour += 20;
  if (hour >= kHours) hour = kHourOutOfRange;
}

void decodeBaud(char first, TextReader& log, int& baudCode) {
  switch (first) {
    case '0': baudCode = 0; break;
    case '2': baudCode = 3; break;
    case '4': baudCode = 4; break;
    case '5': baudCode = 9; break;
    case '9': baudCode = 5; break;
    case '1':
      switch (log.readChar()) {
        case '2': baudCode = 2; break;
        case '4': baudCode = 6; break;
        case '9': baudCode = 7; break;
        case '1': baudCode = 10; break;
        default: break;
      }
      break;
    case '3':
      switch (log.readChar()) {
        case '0': baudCode = 1; break;
        case '8': baudCode = 8; break;
        default: break;
      }
      break;
    default:
      break;
  }
}

void decodeNode(char c, int& node) {
  if (c >= '1' && c <= '5') node = c - '0';
}

void scanCallersLog(TextReader& log, CallStats& stats) {
  stats.totalCalls = 0;
  stats.firstDate = DateText("12/31/99");
  stats.lastDate = DateText("00/00/00");
  WorkingValues work;
  while (!log.atEndOfFile()) {
    if (log.readChar() == '*') {
      scanCallRecord(log, stats, work);
    } else {
      scanEventLine(log, stats, work);
    }
  }
  // Only the last dated record's date, and only when above the starting value.
  if (textGreater(work.dateText, stats.lastDate)) stats.lastDate = work.dateText;
}

}  // namespace orb
