#pragma once
// One record of the callers log by the rules of scan_rules.h: a call record
// (its "*" line and its details line) or an event line, for any input that
// has the reader's operations: the reader itself, or a cursor straight on its
// buffer for the records that are known to fit in it.

#include <cstddef>

#include "log/call_stats.h"
#include "log/first_date.h"
#include "log/force_inline.h"
#include "log/scan_rules.h"
#include "log/scan_tables.h"
#include "text/text.h"

namespace orb::scan {

ORB_INLINE void decodeHour(const TimeText& timeText, int& hour) {
  // A time of fewer than two characters has no second character to set the
  // hour with; the first-character rule still applies to what there is. Each
  // step is a choice of values rather than a branch.
  const char first = !timeText.empty() ? timeText[0] : '\0';
  const char second = timeText.size() >= 2 ? timeText[1] : '\0';
  const unsigned digit = static_cast<unsigned>(static_cast<unsigned char>(second)) - '0';
  int set = digit <= 9 ? static_cast<int>(digit) : hour;
  set += set != kNoRecordYet ? kHourStepTable.step[static_cast<unsigned char>(first)] : 0;
  hour = set >= kHours ? kHourOutOfRange : set;
}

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

// What a details line that reached its date adds.
ORB_INLINE void countDatedCall(CallStats& stats, WorkingValues& work) {
  work.firstDate.offer(work.dateText);
  decodeHour(work.timeText, work.hour);
  // Hours 24 and up, from "24" to "29" or a kept hour plus 10 or 20, count in no hour.
  if (work.hour >= 0 && work.hour < kHours) countOne(stats.hourCalls[work.hour]);
  if (work.baudCode != kNoRecordYet) countOne(stats.baudCalls[work.baudCode]);
  if (work.node != kNoRecordYet) countOne(stats.nodeCalls[work.node]);
}

// The details line of a call record, from its column 1: the values its reads
// set, and whether it reached its date. Every way through it ends with the
// skipLine that closes the record.
template <class Input>
ORB_INLINE bool readDetailsLine(Input& log, DateText& dateText, TimeText& timeText, int& baudCode,
                                int& node) {
  // An input that sees the line's masks may take the reads up to the baud
  // text at once, where the line has the layout that puts each on its column.
  bool atTheirColumns = false;
  if constexpr (requires { log.readUpToBaudTextOnItsColumns(dateText, timeText); }) {
    atTheirColumns = log.readUpToBaudTextOnItsColumns(dateText, timeText);
  }
  if (!atTheirColumns) {
    skipPastSpaces(log, 5);
    if (log.atEndOfLine()) {
      log.skipLine();
      return false;
    }
    log.readField(dateText);
    log.readChar();
    log.readField(timeText);
    skipPastSpaces(log, 2);
  }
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

// One record from column 1 of a line.
template <class Input, class Work>
ORB_INLINE void scanRecord(Input& log, CallStats& stats, Work& work) {
  if (log.readChar() == '*') {
    scanCallRecord(log, stats, work);
  } else {
    scanEventLine(log, stats, work);
  }
}

}  // namespace orb::scan
