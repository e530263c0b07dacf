#pragma once
// Everything one run counts in the callers log.

#include <array>
#include <cstdint>
#include <string_view>

#include "text/text.h"

namespace orb {

// A busy board passes 32,767 calls within a year; 64 bits never wrap in practice.
using Counter = std::uint64_t;

inline void countOne(Counter& counter) {
  ++counter;
}

inline constexpr int kHours = 24;
inline constexpr int kBaudCodes = 11;  // 0 to 10; code 10 is counted, never shown
inline constexpr int kNodes = 5;       // nodes 1 to 5; 4 and 5 are counted, never shown

using DateText = Text<8>;

// The dates of a scan before it meets any: the first date starts high, the
// last date low.
inline constexpr std::string_view kFirstDateAtStart = "12/31/99";
inline constexpr std::string_view kLastDateAtStart = "00/00/00";

struct CallStats {
  DateText firstDate;
  DateText lastDate;
  std::array<Counter, kHours> hourCalls{};
  std::array<Counter, kBaudCodes> baudCalls{};
  std::array<Counter, kNodes + 1> nodeCalls{};  // indexed by node number; element 0 unused
  Counter messagesEntered = 0;
  Counter exceededTime = 0;
  Counter doorBulletins = 0;
  Counter bulletinsRead = 0;
  Counter doorsExecuted = 0;
  Counter newUsers = 0;
  Counter totalCalls = 0;
  Counter wrongPasswords = 0;
  Counter droppedCarrier = 0;
  Counter keyboardTimeouts = 0;
  Counter lockedOutCalls = 0;
  Counter sysopPaged = 0;
  Counter filesUploaded = 0;
  Counter filesDownloaded = 0;

  bool operator==(const CallStats&) const = default;
};

struct NamedCounter {
  std::string_view name;
  Counter CallStats::*field;
};

// The thirteen event counters, in the order the bulletin shows them: every
// list of them is made from this one.
inline constexpr std::array<NamedCounter, 13> kEventCounters{{
    {"wrongPasswords", &CallStats::wrongPasswords},
    {"sysopPaged", &CallStats::sysopPaged},
    {"bulletinsRead", &CallStats::bulletinsRead},
    {"lockedOutCalls", &CallStats::lockedOutCalls},
    {"doorBulletins", &CallStats::doorBulletins},
    {"messagesEntered", &CallStats::messagesEntered},
    {"exceededTime", &CallStats::exceededTime},
    {"doorsExecuted", &CallStats::doorsExecuted},
    {"keyboardTimeouts", &CallStats::keyboardTimeouts},
    {"filesUploaded", &CallStats::filesUploaded},
    {"droppedCarrier", &CallStats::droppedCarrier},
    {"filesDownloaded", &CallStats::filesDownloaded},
    {"newUsers", &CallStats::newUsers},
}};

}  // namespace orb
