#pragma once
// CallStats as a line of text for the tests: both dates and every counter
// that is not zero, in a fixed order, so that a comparison also catches counts
// nobody expected and a failure shows which.

#include <string>

#include "log/call_stats.h"

namespace orb::testing {

inline std::string describe(const CallStats& s) {
  std::string out =
      "first=" + std::string(s.firstDate.view()) + " last=" + std::string(s.lastDate.view());
  auto add = [&](const std::string& name, Counter value) {
    if (value != 0) out += " " + name + "=" + std::to_string(value);
  };
  add("total", s.totalCalls);
  for (int h = 0; h < kHours; ++h) add("hour" + std::to_string(h), s.hourCalls[h]);
  for (int b = 0; b < kBaudCodes; ++b) add("baud" + std::to_string(b), s.baudCalls[b]);
  for (int n = 0; n <= kNodes; ++n) add("node" + std::to_string(n), s.nodeCalls[n]);
  for (const NamedCounter& event : kEventCounters) add(std::string(event.name), s.*event.field);
  return out;
}

}  // namespace orb::testing
