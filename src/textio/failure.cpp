#include "textio/failure.h"

#include <cstdio>

#include "textio/cp437.h"

namespace orb {

std::string printableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    // C0, DEL and the C1 range: a terminal may act on any of them.
    if (isControlCode(code) || (code >= 128 && code < 160)) c = '?';
  }
  return shown;
}

void fail(int code, std::string_view operation, std::string_view name) {
  std::string location(operation);
  if (!name.empty()) {
    location += ' ';
    location += printableName(name);
  }
  throw Failure{code, location};
}

std::string failureReport(const Failure& failure) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", failure.code);
  return "Runtime error " + std::string(digits) + " at " + failure.location + ".";
}

}  // namespace orb
