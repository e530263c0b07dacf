#pragma once
// Whole lines in the reader's buffer, read directly: the same counts as the
// rules of scan_rules.h, with the line's length known and no reads character
// by character. A line whose rule would read on past its end is left to the
// general pass.

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "log/scan_rules.h"

namespace orb::scan {

// Past the `count`th space from `at` on, when the 16 bytes from there hold it
// before the line end: a compare and a few bit operations, not a loop.
inline bool skipSpacesAtOnce(const char* line, std::size_t length, const char* limit, int count,
                             std::size_t& at) {
#if defined(__SSE2__)
  if (limit - (line + at) < 16) return false;
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at));
  unsigned spaces =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' '))));
  if (length - at < 16) spaces &= (1u << (length - at)) - 1;  // only before the line end
  for (int i = 1; i < count; ++i) spaces &= spaces - 1;
  if (spaces == 0) return false;
  at += static_cast<std::size_t>(__builtin_ctz(spaces)) + 1;
  return true;
#else
  (void)line, (void)length, (void)limit, (void)count, (void)at;
  return false;
#endif
}

// The baud text's second character, already read; notes whether it was asked for.
struct ReadCharacter {
  char c;
  bool taken = false;
  constexpr char readChar() {
    taken = true;
    return c;
  }
};

// decodeBaudFrom for every first and second character, worked out once, so
// that a whole details line is decoded by two lookups rather than branches.
// First characters that read no second share one row per result.
struct BaudTables {
  static constexpr signed char kKeep = -1;  // the code stays as it was
  static constexpr int kMaxRows = 16;
  bool readsSecond[256]{};
  unsigned char row[256]{};
  signed char code[kMaxRows][256]{};

  static constexpr int decode(int first, int second, bool& taken) {
    ReadCharacter next{static_cast<char>(second)};
    int result = kKeep;
    decodeBaudFrom(static_cast<char>(first), next, result);
    taken = next.taken;
    return result;
  }

  constexpr BaudTables() {
    int rows = 0;
    int rowOfResult[kBaudCodes + 1]{};  // by result + 1; 0: none yet
    for (int first = 0; first < 256; ++first) {
      const int result = decode(first, 0, readsSecond[first]);
      if (!readsSecond[first] && rowOfResult[result + 1] != 0) {
        row[first] = static_cast<unsigned char>(rowOfResult[result + 1] - 1);
        continue;
      }
      row[first] = static_cast<unsigned char>(rows);
      bool taken = false;
      for (int second = 0; second < 256; ++second) {
        code[rows][second] = static_cast<signed char>(decode(first, second, taken));
      }
      if (!readsSecond[first]) rowOfResult[result + 1] = rows + 1;
      ++rows;
    }
  }
};
inline constexpr BaudTables kBaudTables;

// A details line of `length` characters, whole in the buffer: the same reads
// as scanCallRecord from its skipPastSpaces on, straight on the characters.
// Returns false, having changed nothing, when a single-character read would
// take the line end; such a record takes the general pass.
[[gnu::always_inline]] inline bool scanWholeDetailsLine(const char* line, std::size_t length,
                                                        const char* limit, CallStats& stats,
                                                        WorkingValues& work) {
  std::size_t at = 0;
  // Past `count` spaces, or to the line end.
  auto skip = [&](int count) {
    if (skipSpacesAtOnce(line, length, limit, count, at)) return;
    for (int spaces = 0; spaces < count && at < length;) spaces += line[at++] == ' ';
  };
  skip(5);
  if (at == length) {
    countOne(stats.totalCalls);
    return true;
  }
  const std::size_t dateAt = at, dateLength = std::min<std::size_t>(8, length - at);
  at += dateLength;
  if (at == length) return false;
  ++at;
  const std::size_t timeAt = at, timeLength = std::min<std::size_t>(5, length - at);
  at += timeLength;
  skip(2);
  if (at == length) return false;
  const auto baud = static_cast<unsigned char>(line[at++]);
  const bool readsSecond = kBaudTables.readsSecond[baud];
  if (readsSecond && at == length) return false;
  const auto baudSecond = static_cast<unsigned char>(at < length ? line[at] : '\0');
  at += readsSecond;
  skip(4);
  if (at == length) return false;
  const char node = line[at];

  countOne(stats.totalCalls);
  work.dateText.assign({line + dateAt, dateLength});
  work.timeText.assign({line + timeAt, timeLength});
  const int baudCode = kBaudTables.code[kBaudTables.row[baud]][baudSecond];
  if (baudCode != BaudTables::kKeep) work.baudCode = baudCode;
  decodeNode(node, work.node);
  countDatedCall(stats, work);
  return true;
}

inline bool equals3(const char* at, const char (&word)[4]) {
  return at[0] == word[0] && at[1] == word[1] && at[2] == word[2];
}

// The event counters by number, so that a line's counter can be looked up
// in a table rather than found through a chain of branches.
enum EventSlot : unsigned char {
  kNoCounter,
  kKeyboardTimeouts,
  kDroppedCarrier,
  kFilesDownloaded,
  kFilesUploaded,
  kWrongPasswords,
  kMessagesEntered,
  kExceededTime,
  kDoorsExecuted,
  kSysopPaged,
  kReadsOn,  // the rule reads past column 7: "C", "N", and "R" without "q"
  kEventSlots
};

struct EventCounters {
  Counter* slot[kEventSlots];
  Counter none = 0;

  explicit EventCounters(CallStats& s)
      : slot{&none,
             &s.keyboardTimeouts,
             &s.droppedCarrier,
             &s.filesDownloaded,
             &s.filesUploaded,
             &s.wrongPasswords,
             &s.messagesEntered,
             &s.exceededTime,
             &s.doorsExecuted,
             &s.sysopPaged,
             &none} {}
};

// Column 7 as the rules see it: "t", "c", "e", "q" or anything else.
enum Column7 : unsigned char { kOther7, kT7, kC7, kE7, kQ7, kColumn7Kinds };

struct EventTables {
  unsigned char column7[256]{};
  EventSlot slot[256][kColumn7Kinds]{};

  static constexpr std::size_t code(char c) { return static_cast<unsigned char>(c); }

  constexpr EventTables() {
    column7[code('t')] = kT7;
    column7[code('c')] = kC7;
    column7[code('e')] = kE7;
    column7[code('q')] = kQ7;
    for (int k = 0; k < kColumn7Kinds; ++k) {
      slot[code('K')][k] = kKeyboardTimeouts;
      slot[code('L')][k] = kDroppedCarrier;
      slot[code('D')][k] = kFilesDownloaded;
      slot[code('U')][k] = kFilesUploaded;
      slot[code('I')][k] = kWrongPasswords;
      slot[code('C')][k] = kReadsOn;
      slot[code('N')][k] = kReadsOn;
      slot[code('R')][k] = kReadsOn;
    }
    slot[code('E')][kT7] = kMessagesEntered;
    slot[code('E')][kC7] = kExceededTime;
    slot[code('E')][kE7] = kDoorsExecuted;
    slot[code('R')][kQ7] = kSysopPaged;
  }
};
inline constexpr EventTables kEventTables;

// The event-line rules once more, for a whole line in the buffer whose
// length is known: the same counts as scanEventLine with no character-by-
// character reads. Returns false, having counted nothing, for the lines whose
// rule reads on past the line end; those take the general pass.
[[gnu::always_inline]] inline bool scanWholeEventLine(const char* line, std::size_t length,
                                                      CallStats& stats, EventCounters& counters) {
  if (length < 5) return length > 0;  // no column 5: nothing counts (an empty line reads on)
  const auto column5 = static_cast<unsigned char>(line[4]);
  const auto column7 = static_cast<unsigned char>(length >= 7 ? line[6] : '\0');
  const EventSlot slot = kEventTables.slot[column5][kEventTables.column7[column7]];
  if (slot != kReadsOn) {
    countOne(*counters.slot[slot]);
    return true;
  }
  switch (column5) {
    case 'C':
      if (length >= 10 && equals3(line + 7, "ler")) countOne(stats.lockedOutCalls);
      return true;
    case 'N': {
      std::size_t at = 7, spaces = 0;
      while (spaces < 2 && at < length) spaces += line[at++] == ' ';
      if (at + 3 <= length && equals3(line + at, "add")) countOne(stats.newUsers);
      return true;
    }
    default:                         // "R" without "q" in column 7
      if (length < 9) return false;  // columns 8 and 9 would be the line end
      countOne(length >= 12 && equals3(line + 9, "Doo") ? stats.doorBulletins
                                                        : stats.bulletinsRead);
      return true;
  }
}

}  // namespace orb::scan
