#pragma once
// Derived, not to be edited for a rule: tables made at compile time from the
// rules of scan_rules.h, which the scan loop reads instead of branching on
// characters that follow no pattern. scan_tables_test.cpp holds each table
// to the rule it is made from.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "log/call_stats.h"
#include "log/force_inline.h"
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
// same way as one that counts. A rule that skips spaces first finds its
// field after them in the mask of the line's spaces.
struct EventTable {
  static constexpr int kMostRows = 16;
  static constexpr int kMostKinds = 8;
  // 32 bytes on a 64-bit host, so that an entry is found by one shift.
  struct ByColumns {
    std::uint32_t wordMask = 0;  // 0: no field, every line takes counter[1]
    std::uint32_t word = 0;
    // By whether the field matched: the counter, and 1 or 0 to add to it.
    Counter CallStats::*counter[2] = {&CallStats::totalCalls, &CallStats::totalCalls};
    std::uint32_t shortestLine = UINT32_MAX;
    unsigned char wordAt = 0;  // or where the skip of spacesFirst spaces starts
    unsigned char spacesFirst = 0;
    unsigned char adds[2] = {0, 0};
  };
  static_assert(sizeof(void*) != 8 || sizeof(ByColumns) == 32);
  unsigned char row[256]{};
  unsigned char column7Kind[256]{};
  // row times the number of kinds: the first entry of the row in byColumns.
  unsigned char rowStart[256]{};
  EventOutcome outcome[kMostRows][kMostKinds]{};
  ByColumns byColumns[kMostRows * kMostKinds]{};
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
        ByColumns& b = byColumns[r * kinds + k];
        // Spaces skipped after characters taken one by one would need both.
        if (o.spacesFirst > 0 && o.charsFirst > 0) continue;
        if (o.readsWord()) {
          b.wordAt = static_cast<unsigned char>(7 + o.charsFirst);
          b.wordMask = 0xFFFFFF;
          b.word = threeAsNumber(o.word);
        }
        b.spacesFirst = static_cast<unsigned char>(o.spacesFirst);
        // Columns 5 to 7 at least; after spaces, a field cut short counts as another.
        b.shortestLine = o.readsWord() && o.spacesFirst == 0 ? b.wordAt + 3u : 7u;
        if (o.ifWord != nullptr) {
          b.counter[1] = o.ifWord;
          b.adds[1] = 1;
        }
        if (o.otherwise != nullptr) {
          b.counter[0] = o.otherwise;
          b.adds[0] = 1;
        }
        if (!o.readsWord()) {
          b.counter[1] = b.counter[0];
          b.adds[1] = b.adds[0];
        }
      }
    }
    for (int c = 0; c < 256; ++c) rowStart[c] = static_cast<unsigned char>(row[c] * kinds);
  }
  const EventOutcome& of(char column5, char column7) const {
    return outcome[row[static_cast<unsigned char>(column5)]]
                  [column7Kind[static_cast<unsigned char>(column7)]];
  }
  const ByColumns& byColumnsOf(char column5, char column7) const {
    return byColumns[rowStart[static_cast<unsigned char>(column5)] +
                     column7Kind[static_cast<unsigned char>(column7)]];
  }
};
inline constexpr EventTable kEventTable;

// The four bytes from `at` as a number whose lowest byte is at[0], on any host.
ORB_INLINE std::uint32_t fourAsNumber(const char* at) {
  std::uint32_t four;
  std::memcpy(&four, at, sizeof four);
  if constexpr (std::endian::native == std::endian::big) {
    four = (four >> 24) | (four >> 8 & 0xFF00) | (four << 8 & 0xFF0000) | (four << 24);
  }
  return four;
}

// An event line whose bytes from column 1 to its CR at `lineEnd` are all in
// memory, counted from its columns when it is long enough for the rule, as
// scanEventLine would: false, counting nothing, when it is not, or when the
// rule skips spaces on a line longer than 64 bytes. `spacesOfLine()` gives
// the mask of its spaces from column 1 (bit 0), asked for only by such rules.
template <class SpacesOfLine>
ORB_INLINE bool countEventLineByColumns(const char* line, const char* lineEnd,
                                        SpacesOfLine spacesOfLine, CallStats& stats) {
  const EventTable::ByColumns& rule = kEventTable.byColumnsOf(line[4], line[6]);
  const auto length = static_cast<std::size_t>(lineEnd - line);
  if (length < rule.shortestLine) return false;
  std::size_t wordAt = rule.wordAt;
  // Every other rule's field lies within the line, being no shorter than shortestLine.
  bool whole = true;
  if (rule.spacesFirst > 0) {
    if (length >= 64) return false;
    // The spaces from the skip's start to the line end; the field is just
    // after the last one the skip takes, or at the line end.
    std::uint64_t ahead = spacesOfLine() >> wordAt & ((std::uint64_t{1} << (length - wordAt)) - 1);
    for (int i = 1; i < rule.spacesFirst; ++i) ahead &= ahead - 1;
    wordAt = ahead != 0 ? wordAt + static_cast<std::size_t>(std::countr_zero(ahead)) + 1 : length;
    // A field cut short by the line end is another word: the compare then
    // reads the line's first bytes and is made false.
    whole = wordAt + 3 <= length;
    wordAt = whole ? wordAt : 0;
  }
  // Four bytes read as one, the fourth masked off: the line's CR at the
  // latest, which the bytes hold.
  const bool hit = whole && (fourAsNumber(line + wordAt) & rule.wordMask) == rule.word;
  // The counter taken by index: whether the field matches is as little
  // foreseeable as which event a line is.
  stats.*rule.counter[hit] += rule.adds[hit];
  return true;
}

}  // namespace orb::scan
