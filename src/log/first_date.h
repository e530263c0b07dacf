#pragma once
// The first date of a log. A text comparison would put a January date of a
// later year before a December date of the year before, and let one damaged
// date win over every real one; so well-formed dates (MM/DD/YY, digits and
// two "/", no range check) come first and compare by the calendar, with YY
// 80 to 99 in the 1900s and 00 to 79 in the 2000s. Only among the others, and
// the starting value, does text order decide.

#include <cstdint>
#include <cstring>
#include <string_view>

#include "log/call_stats.h"
#include "log/force_inline.h"

namespace orb {

inline bool isWellFormedDate(std::string_view date) {
  if (date.size() != 8 || date[2] != '/' || date[5] != '/') return false;
  for (std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (date[i] < '0' || date[i] > '9') return false;
  }
  return true;
}

// Year, month and day of a well-formed date as one number that sorts by the calendar.
inline int calendarKey(std::string_view date) {
  auto two = [&](std::size_t at) { return (date[at] - '0') * 10 + (date[at + 1] - '0'); };
  const int yy = two(6);
  const int year = yy >= 80 ? 1900 + yy : 2000 + yy;
  return year * 10000 + two(0) * 100 + two(3);
}

// The smallest date by the key (0, calendar) for a well-formed date and
// (1, text) otherwise: a total order, so the result does not depend on the
// order in which dates are offered.
struct EarliestDate {
  DateText text{kFirstDateAtStart};
  bool wellFormed = false;  // the starting value counts as not well-formed

  ORB_INLINE void offer(const DateText& date) {
    // Calls come day by day: a date like the one before changes nothing.
    if (offeredBefore_ && sameDate(date, lastOffered_)) return;
    offerNew(date);
  }
  void offer(const EarliestDate& other) { offer(other.text, other.wellFormed); }

 private:
  ORB_OUT_OF_LINE void offerNew(const DateText& date) {
    offeredBefore_ = true;
    lastOffered_ = date;
    offer(date, isWellFormedDate(date));
  }
  void offer(const DateText& date, bool dateWellFormed) {
    const bool earlier =
        dateWellFormed != wellFormed
            ? dateWellFormed
            : (wellFormed ? calendarKey(date) < calendarKey(text) : date.view() < text.view());
    if (earlier) {
      text = date;
      wellFormed = dateWellFormed;
    }
  }
  // Dates of eight characters, nearly all of them, as one number each.
  static bool sameDate(const DateText& a, const DateText& b) {
    static_assert(DateText::kMax == sizeof(std::uint64_t));
    if (a.size() != DateText::kMax || b.size() != DateText::kMax) return a == b;
    std::uint64_t x, y;
    std::memcpy(&x, a.view().data(), sizeof x);
    std::memcpy(&y, b.view().data(), sizeof y);
    return x == y;
  }
  // No part of the value: they only save offering the same date again.
  DateText lastOffered_;
  bool offeredBefore_ = false;
};

}  // namespace orb
