#pragma once
// The scanner's rules, each written once, for any input that has the
// reader's operations: the reader itself, or a cursor straight on its buffer
// for the passes that are known to fit in it.

#include "log/call_stats.h"
#include "log/first_date.h"
#include "textio/text.h"

namespace orb::scan {

// A decoder's value before any call record set it. On the first record a
// character the decoder does not know counts in no element, there being no
// earlier value to repeat.
inline constexpr int kNotYetKnown = -1;
// Every hour past 23 behaves alike: only a later digit brings it back.
inline constexpr int kHourOutOfRange = 24;

using TimeText = Text<5>;

struct WorkingValues {
  EarliestDate firstDate;
  DateText dateText;
  TimeText timeText;
  int hour = kNotYetKnown;
  int baudCode = kNotYetKnown;
  int node = kNotYetKnown;
  Text<3> eventWord;
};

// Reads until `count` spaces are read (the last one included) or the line ends.
template <class Input>
inline void skipPastSpaces(Input& log, int count) {
  int spaces = 0;
  while (spaces < count && !log.atEndOfLine()) {
    if (log.readChar() == ' ') ++spaces;
  }
}

inline void decodeHour(const TimeText& timeText, int& hour) {
  // A time of fewer than two characters has no second character to set the
  // hour with; the first-character rule still applies to what there is.
  if (timeText.size() >= 2 && timeText[1] >= '0' && timeText[1] <= '9') hour = timeText[1] - '0';
  if (timeText.empty() || hour == kNotYetKnown) return;
  hour += (timeText[0] == '1') * 10 + (timeText[0] == '2') * 20;
  if (hour >= kHours) hour = kHourOutOfRange;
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

// decodeBaudRule for every first and second character, worked out at compile
// time from the rule itself: the baud text is decoded by two lookups, where
// the rule's branches would be mispredicted on nearly every call. First
// characters that read no second share one row per result.
struct BaudTable {
  static constexpr int kKeep = -1;  // the code stays as it was
  static constexpr int kMostRows = 16;
  struct Probe {
    char c;
    bool taken = false;
    constexpr char readChar() {
      taken = true;
      return c;
    }
  };
  bool readsSecond[256]{};
  unsigned char row[256]{};
  signed char code[kMostRows][256]{};

  constexpr BaudTable() {
    int rows = 0;
    int rowOfResult[kBaudCodes + 1]{};  // by result + 1, for first characters that read no second
    for (int first = 0; first < 256; ++first) {
      Probe probe{'\0'};
      int result = kKeep;
      decodeBaudRule(static_cast<char>(first), probe, result);
      readsSecond[first] = probe.taken;
      if (!probe.taken && rowOfResult[result + 1] != 0) {
        row[first] = static_cast<unsigned char>(rowOfResult[result + 1] - 1);
        continue;
      }
      row[first] = static_cast<unsigned char>(rows);
      for (int second = 0; second < 256; ++second) {
        Probe next{static_cast<char>(second)};
        int decoded = kKeep;
        decodeBaudRule(static_cast<char>(first), next, decoded);
        code[rows][second] = static_cast<signed char>(decoded);
      }
      if (!probe.taken) rowOfResult[result + 1] = rows + 1;
      ++rows;
    }
  }
};
inline constexpr BaudTable kBaudTable;

// May read the baud text's second character: by the rule above.
template <class Input>
inline void decodeBaud(char first, Input& log, int& baudCode) {
  const auto f = static_cast<unsigned char>(first);
  char second = '\0';
  if constexpr (requires { log.readCharWhen(true); }) {
    second = log.readCharWhen(kBaudTable.readsSecond[f]);  // an input that need not branch
  } else if (kBaudTable.readsSecond[f]) {
    second = log.readChar();
  }
  // NOLINTNEXTLINE(bugprone-signed-char-misuse): the table holds kKeep (-1) and codes 0 to 10
  const int code = kBaudTable.code[kBaudTable.row[f]][static_cast<unsigned char>(second)];
  if (code != BaudTable::kKeep) baudCode = code;
}

inline void decodeNode(char c, int& node) {
  if (c >= '1' && c <= '5') node = c - '0';
}

// What a details line that reached its date adds.
inline void countDatedCall(CallStats& stats, WorkingValues& work) {
  work.firstDate.offer(work.dateText);
  decodeHour(work.timeText, work.hour);
  // Hours 24 and up, from "24" to "29" or a kept hour plus 10 or 20, count in no hour.
  if (work.hour >= 0 && work.hour < kHours) countOne(stats.hourCalls[work.hour]);
  if (work.baudCode != kNotYetKnown) countOne(stats.baudCalls[work.baudCode]);
  if (work.node != kNotYetKnown) countOne(stats.nodeCalls[work.node]);
}

// `Work` is WorkingValues, or the values of a piece of the log scanned on its
// own, whose countDatedCall keeps what it cannot know yet (parallel_scan.cpp).
template <class Input, class Work>
inline void scanCallRecord(Input& log, CallStats& stats, Work& work) {
  countOne(stats.totalCalls);
  log.skipLine();
  skipPastSpaces(log, 5);
  if (log.atEndOfLine()) {
    log.skipLine();
    return;
  }
  log.readField(work.dateText);
  log.readChar();
  log.readField(work.timeText);
  skipPastSpaces(log, 2);
  decodeBaud(log.readChar(), log, work.baudCode);
  skipPastSpaces(log, 4);
  decodeNode(log.readChar(), work.node);
  log.skipLine();
  countDatedCall(stats, work);
}

// What columns 5 and 7 of an event line decide by themselves: a counter, or
// nothing, or a rule that reads on ("C", "N", and "R" without "q").
enum class EventRule : unsigned char { kNothing, kCount, kLockedOut, kNewUser, kBulletin };
struct EventOutcome {
  EventRule rule = EventRule::kNothing;
  Counter CallStats::*counter = nullptr;
};

// A line too short for column 5 or column 7 gives code 0 there, which no rule
// tests for.
constexpr EventOutcome eventOutcome(char column5, char column7) {
  switch (column5) {
    case 'C':
      return {EventRule::kLockedOut};
    case 'N':
      return {EventRule::kNewUser};
    case 'R':
      if (column7 == 'q') return {EventRule::kCount, &CallStats::sysopPaged};
      return {EventRule::kBulletin};
    case 'E':
      if (column7 == 't') return {EventRule::kCount, &CallStats::messagesEntered};
      if (column7 == 'c') return {EventRule::kCount, &CallStats::exceededTime};
      if (column7 == 'e') return {EventRule::kCount, &CallStats::doorsExecuted};
      return {};
    case 'K':
      return {EventRule::kCount, &CallStats::keyboardTimeouts};
    case 'L':
      return {EventRule::kCount, &CallStats::droppedCarrier};
    case 'D':
      return {EventRule::kCount, &CallStats::filesDownloaded};
    case 'U':
      return {EventRule::kCount, &CallStats::filesUploaded};
    case 'I':
      return {EventRule::kCount, &CallStats::wrongPasswords};
    default:
      return {};
  }
}

// eventOutcome for every column 5 and every kind of column 7, worked out at
// compile time: a line is classified by one lookup, not a chain of branches.
// A line that counts nothing adds 0 to a counter, so that it takes the same
// way as a line that counts: which of the two comes next is anybody's guess.
struct EventTable {
  static constexpr char kColumn7Tested[] = {'t', 'c', 'e', 'q'};
  static constexpr int kColumn7Kinds = 5;  // the four above and any other
  struct Entry {
    EventRule rule = EventRule::kNothing;
    unsigned char adds = 0;
    Counter CallStats::*counter = &CallStats::totalCalls;
  };
  unsigned char column7Kind[256]{};
  Entry entry[256][kColumn7Kinds]{};

  constexpr EventTable() {
    for (int c = 0; c < 256; ++c) column7Kind[c] = 4;
    for (int k = 0; k < 4; ++k) column7Kind[static_cast<unsigned char>(kColumn7Tested[k])] = k;
    for (int column5 = 0; column5 < 256; ++column5) {
      for (int k = 0; k < kColumn7Kinds; ++k) {
        const EventOutcome outcome =
            eventOutcome(static_cast<char>(column5), k < 4 ? kColumn7Tested[k] : '\0');
        Entry& e = entry[column5][k];
        e.rule = outcome.rule;
        if (outcome.rule == EventRule::kCount) {
          e.adds = 1;
          e.counter = outcome.counter;
        }
      }
    }
  }
  const Entry& of(char column5, char column7) const {
    return entry[static_cast<unsigned char>(column5)]
                [column7Kind[static_cast<unsigned char>(column7)]];
  }
};
inline constexpr EventTable kEventTable;

// A field of exactly these three characters, compared one by one: a call to
// compare them would cost more than the compare.
inline bool isWord(const Text<3>& word, const char (&three)[4]) {
  return word.size() == 3 && word[0] == three[0] && word[1] == three[1] && word[2] == three[2];
}

// Column 1 has been read.
template <class Input, class Work>
inline void scanEventLine(Input& log, CallStats& stats, Work& work) {
  Text<3>& word = work.eventWord;
  log.skipField(3);
  log.readField(word);
  const char column5 = word.empty() ? '\0' : word[0];
  const char column7 = word.size() == 3 ? word[2] : '\0';
  const EventTable::Entry& outcome = kEventTable.of(column5, column7);
  switch (outcome.rule) {
    case EventRule::kNothing:
    case EventRule::kCount:
      stats.*outcome.counter += outcome.adds;
      break;
    case EventRule::kLockedOut:
      log.readField(word);
      if (isWord(word, "ler")) countOne(stats.lockedOutCalls);
      break;
    case EventRule::kNewUser:
      skipPastSpaces(log, 2);
      log.readField(word);
      if (isWord(word, "add")) countOne(stats.newUsers);
      break;
    case EventRule::kBulletin:
      log.readChar();
      log.readChar();
      log.readField(word);
      countOne(isWord(word, "Doo") ? stats.doorBulletins : stats.bulletinsRead);
      break;
  }
  log.skipLine();
}

// One pass from column 1 of a line.
template <class Input, class Work>
inline void scanPass(Input& log, CallStats& stats, Work& work) {
  if (log.readChar() == '*') {
    scanCallRecord(log, stats, work);
  } else {
    scanEventLine(log, stats, work);
  }
}

}  // namespace orb::scan
