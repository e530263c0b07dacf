#include "failure/failure.h"

#include "failure/failure_codes.h"
#include "text/cp437.h"

namespace orb {

std::string printableName(std::string_view name) {
  std::string shown(name);
  for (char& c : shown) {
    const auto code = static_cast<unsigned char>(c);
    // C0 and DEL: a terminal may act on them. Codes 128 to 159 are letters of
    // code page 437; the console shows them as its screen can (see cp437.h).
    if (isControlCode(code)) c = '?';
  }
  return shown;
}

void fail(int code, std::string_view operation, std::string_view name, std::string_view reason) {
  std::string location(operation);
  if (!name.empty()) {
    location += ' ';
    location += printableName(name);
  }
  endFailedRun(code, failureReport({code, location, reason}));
}

namespace {

// As "%03d" writes an exit code, without a formatter the DOS build would
// have to carry.
std::string threeDigits(int code) {
  std::string digits;
  for (auto n = static_cast<unsigned>(code); digits.size() < 3 || n != 0; n /= 10) {
    digits.insert(digits.begin(), static_cast<char>('0' + n % 10));
  }
  return digits;
}

}  // namespace

std::string failureReport(const Failure& failure) {
  return "Runtime error " + threeDigits(failure.code) + " at " + failure.location + ": " +
         std::string(failure.reason.empty() ? failureReason(failure.code) : failure.reason) + ".";
}

ReportStreams reportStreamsFor(bool outputIsTerminal, bool errorIsTerminal) {
  return {true, !(outputIsTerminal && errorIsTerminal)};
}

}  // namespace orb
