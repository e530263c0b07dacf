#pragma once
// The scanner's rules, each written once, for any input that has the
// reader's operations: the reader itself, or a cursor straight on its buffer
// for the passes that are known to fit in it.

#include <cstddef>
#include <cstdint>

#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/force_inline.h"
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

// hourStepOf for every character, worked out at compile time: the hours of
// calls follow no pattern, and a compare would be a branch taken at random.
struct HourStepTable {
  unsigned char step[256]{};
  constexpr HourStepTable() {
    for (int c = 0; c < 256; ++c)
      step[c] = static_cast<unsigned char>(hourStepOf(static_cast<char>(c)));
  }
};
inline constexpr HourStepTable kHourStepTable;

ORB_INLINE void decodeHour(const TimeText& timeText, int& hour) {
  // A time of fewer than two characters has no second character to set the
  // hour with; the first-character rule still applies to what there is. Each
  // step is a choice of values rather than a branch.
  const char first = !timeText.empty() ? timeText[0] : '\0';
  const char second = timeText.size() >= 2 ? timeText[1] : '\0';
  const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(second)) - '0';
  int set = digit <= 9 ? static_cast<int>(digit) : hour;
  set += set != kNotYetKnown ? kHourStepTable.step[static_cast<unsigned char>(first)] : 0;
  hour = set >= kHours ? kHourOutOfRange : set;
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
ORB_INLINE void decodeBaud(char first, Input& log, int& baudCode) {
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

ORB_INLINE void decodeNode(char c, int& node) {
  if (c >= '1' && c <= '5') node = c - '0';
}

// What a details line that reached its date adds.
ORB_INLINE void countDatedCall(CallStats& stats, WorkingValues& work) {
  work.firstDate.offer(work.dateText);
  decodeHour(work.timeText, work.hour);
  // Hours 24 and up, from "24" to "29" or a kept hour plus 10 or 20, count in no hour.
  if (work.hour >= 0 && work.hour < kHours) countOne(stats.hourCalls[work.hour]);
  if (work.baudCode != kNotYetKnown) countOne(stats.baudCalls[work.baudCode]);
  if (work.node != kNotYetKnown) countOne(stats.nodeCalls[work.node]);
}

// The details line of a call record, from its column 1: the values its reads
// set, and whether it reached its date. Every way through it ends with the
// skipLine that closes the pass.
template <class Input>
ORB_INLINE bool readDetailsLine(Input& log, DateText& dateText, TimeText& timeText, int& baudCode,
                                int& node) {
  skipPastSpaces(log, 5);
  if (log.atEndOfLine()) {
    log.skipLine();
    return false;
  }
  log.readField(dateText);
  log.readChar();
  log.readField(timeText);
  skipPastSpaces(log, 2);
  decodeBaud(log.readChar(), log, baudCode);
  skipPastSpaces(log, 4);
  decodeNode(log.readChar(), node);
  log.skipLine();
  return true;
}

// `Work` is WorkingValues, or the values of a piece of the log scanned on its
// own, whose countDatedCall keeps what it cannot know yet (chunk_values.h).
template <class Input, class Work>
ORB_INLINE void scanDetailsLine(Input& log, CallStats& stats, Work& work) {
  if (readDetailsLine(log, work.dateText, work.timeText, work.baudCode, work.node))
    countDatedCall(stats, work);
}

template <class Input, class Work>
ORB_INLINE void scanCallRecord(Input& log, CallStats& stats, Work& work) {
  countOne(stats.totalCalls);
  log.skipLine();
  scanDetailsLine(log, stats, work);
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

// eventOutcome for every column 5 and column 7, worked out at compile time
// from the rules: columns 5 and 7 that the rules treat alike share a row or a
// kind. Beside each outcome, what a line long enough for every column the
// rule reads counts straight from its bytes: the field at `wordAt` (column 1
// being 0) compared as one number, and the counter and the amount to add for
// either result, so that a line that counts nothing adds 0 and takes the
// same way as one that counts. Rules that skip spaces have no such form.
struct EventTable {
  static constexpr int kMostRows = 16;
  static constexpr int kMostKinds = 8;
  struct ByColumns {
    std::size_t shortestLine = SIZE_MAX;
    std::size_t wordAt = 0;
    std::uint32_t wordMask = 0;  // 0: no field, every line takes ifWord
    std::uint32_t word = 0;
    Counter CallStats::*ifWord = &CallStats::totalCalls;
    Counter CallStats::*otherwise = &CallStats::totalCalls;
    unsigned char addsIfWord = 0;
    unsigned char addsOtherwise = 0;
  };
  unsigned char row[256]{};
  unsigned char column7Kind[256]{};
  EventOutcome outcome[kMostRows][kMostKinds]{};
  ByColumns byColumns[kMostRows][kMostKinds]{};
  int rows = 1;  // row 0 and kind 0: the characters no rule names
  int kinds = 1;

  static constexpr std::uint32_t threeAsNumber(const char* three) {
    return static_cast<unsigned char>(three[0]) | static_cast<unsigned char>(three[1]) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(three[2])) << 16;
  }

  constexpr EventTable() {
    char rowOf[kMostRows]{}, kindOf[kMostKinds]{};
    for (const EventRuleLine& line : kEventRules) {
      if (row[static_cast<unsigned char>(line.column5)] == 0) {
        rowOf[rows] = line.column5;
        row[static_cast<unsigned char>(line.column5)] = static_cast<unsigned char>(rows++);
      }
      if (line.column7 != kAnyColumn7 &&
          column7Kind[static_cast<unsigned char>(line.column7)] == 0) {
        kindOf[kinds] = line.column7;
        column7Kind[static_cast<unsigned char>(line.column7)] = static_cast<unsigned char>(kinds++);
      }
    }
    // Characters that no rule names, for row 0 and kind 0.
    for (int c = 255; c >= 0; --c) {
      if (row[c] == 0) rowOf[0] = static_cast<char>(c);
      if (column7Kind[c] == 0) kindOf[0] = static_cast<char>(c);
    }
    for (int r = 0; r < rows; ++r) {
      for (int k = 0; k < kinds; ++k) {
        const EventOutcome o = eventOutcome(rowOf[r], kindOf[k]);
        outcome[r][k] = o;
        ByColumns& b = byColumns[r][k];
        if (o.spacesFirst > 0) continue;
        if (o.readsWord()) {
          b.wordAt = 7 + static_cast<std::size_t>(o.charsFirst);
          b.wordMask = 0xFFFFFF;
          b.word = threeAsNumber(o.word);
        }
        b.shortestLine = b.wordAt + (o.readsWord() ? 3 : 7);
        if (o.ifWord != nullptr) {
          b.ifWord = o.ifWord;
          b.addsIfWord = 1;
        }
        if (o.otherwise != nullptr) {
          b.otherwise = o.otherwise;
          b.addsOtherwise = 1;
        }
        if (!o.readsWord()) {
          b.ifWord = b.otherwise;
          b.addsIfWord = b.addsOtherwise;
        }
      }
    }
  }
  const EventOutcome& of(char column5, char column7) const {
    return outcome[row[static_cast<unsigned char>(column5)]]
                  [column7Kind[static_cast<unsigned char>(column7)]];
  }
  const ByColumns& byColumnsOf(char column5, char column7) const {
    return byColumns[row[static_cast<unsigned char>(column5)]]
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
ORB_INLINE void scanEventLine(Input& log, CallStats& stats, Work& work) {
  Text<3>& word = work.eventWord;
  log.skipField(3);
  log.readField(word);
  const char column5 = word.empty() ? '\0' : word[0];
  const char column7 = word.size() == 3 ? word[2] : '\0';
  const EventOutcome& rule = kEventTable.of(column5, column7);
  Counter CallStats::*counter = rule.otherwise;
  if (rule.readsWord()) {
    skipPastSpaces(log, rule.spacesFirst);
    for (int i = 0; i < rule.charsFirst; ++i) log.readChar();
    log.readField(word);
    if (isWord(word, rule.word)) counter = rule.ifWord;
  }
  if (counter != nullptr) countOne(stats.*counter);
  log.skipLine();
}

// An event line whose bytes from column 1 to its CR at `lineEnd` are all in
// memory, counted from its columns when it is long enough for the rule, as
// scanEventLine would: false, counting nothing, when it is not.
inline bool countEventLineByColumns(const char* line, const char* lineEnd, CallStats& stats) {
  const EventTable::ByColumns& rule = kEventTable.byColumnsOf(line[4], line[6]);
  if (static_cast<std::size_t>(lineEnd - line) < rule.shortestLine) return false;
  const bool hit = (EventTable::threeAsNumber(line + rule.wordAt) & rule.wordMask) == rule.word;
  // Both counters and amounts at hand, one taken by index: whether the field
  // matches is as little foreseeable as which event a line is.
  Counter* const counters[2] = {&(stats.*rule.otherwise), &(stats.*rule.ifWord)};
  const unsigned char adds[2] = {rule.addsOtherwise, rule.addsIfWord};
  *counters[hit] += adds[hit];
  return true;
}

// One pass from column 1 of a line.
template <class Input, class Work>
ORB_INLINE void scanPass(Input& log, CallStats& stats, Work& work) {
  if (log.readChar() == '*') {
    scanCallRecord(log, stats, work);
  } else {
    scanEventLine(log, stats, work);
  }
}

}  // namespace orb::scan
