#pragma once
// Derived, not to be edited for a rule: tables made at compile time from the
// rules of scan_rules.h, which the scan loop reads instead of branching on
// characters that follow no pattern. scan_tables_test.cpp holds each table
// to the rule it is made from.

#include <cstddef>
#include <cstdint>

#include "log/call_stats.h"
#include "log/scan_rules.h"

namespace orb::scan {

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

}  // namespace orb::scan
