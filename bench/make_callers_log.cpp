// Writes a callers log of a given size to standard output.
//   make_callers_log SIZE [SEED [MIX]] > callers.log
// SIZE like 300K, 64M or 1G; MIX "realistic" (calls with their events, the
// default), "events" (only event lines) or "calls" (only call records).

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "callers_log_generator.h"

namespace {

class Output {
 public:
  ~Output() { flush(); }
  void put(std::string_view s) {
    if (used_ + s.size() > sizeof buffer_) flush();
    std::memcpy(buffer_ + used_, s.data(), s.size());
    used_ += s.size();
  }
  void flush() {
    if (used_ > 0 && std::fwrite(buffer_, 1, used_, stdout) != used_) std::exit(1);
    used_ = 0;
  }

 private:
  char buffer_[1 << 20];
  std::size_t used_ = 0;
};

std::uint64_t parseSize(const char* text) {
  char* end = nullptr;
  double value = std::strtod(text, &end);
  switch (*end) {
    case 'K':
    case 'k':
      value *= 1024;
      break;
    case 'M':
    case 'm':
      value *= 1024 * 1024;
      break;
    case 'G':
    case 'g':
      value *= 1024.0 * 1024 * 1024;
      break;
    default:
      break;
  }
  return static_cast<std::uint64_t>(value);
}

}  // namespace

int main(int argc, char** argv) {
  using orb::bench::LogMix;
  LogMix mix = LogMix::kRealistic;
  if (argc > 3 && std::strcmp(argv[3], "events") == 0) {
    mix = LogMix::kEventsOnly;
  } else if (argc > 3 && std::strcmp(argv[3], "calls") == 0) {
    mix = LogMix::kCallsOnly;
  } else if (argc > 3 && std::strcmp(argv[3], "realistic") != 0) {
    argc = 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_callers_log SIZE [SEED [realistic|events|calls]]\n");
    return 2;
  }
  static Output out;
  orb::bench::generateCallersLog(
      parseSize(argv[1]), argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0,
      [](std::string_view record) { out.put(record); }, mix);
  return 0;
}
