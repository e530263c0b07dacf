// The scan alone, over a callers log in memory: bytes per second of
// scanCallersLog without the file system, to judge a change to the scanner;
// on a realistic log, on one of only event lines and on one of only calls.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "callers_log_generator.h"
#include "log/scanner.h"
#include "text/byte_stream.h"

namespace {

using orb::bench::LogMix;

const std::string& logOf(std::size_t size, LogMix mix) {
  static std::map<std::pair<std::size_t, LogMix>, std::string> logs;
  std::string& log = logs[{size, mix}];
  if (log.empty()) {
    orb::bench::generateCallersLog(
        size, 1, [&log](std::string_view record) { log.append(record); }, mix);
  }
  return log;
}

// Hands out a log held elsewhere in 64 KiB pieces, as the file reader does.
class PiecesOf : public orb::ByteSource {
 public:
  explicit PiecesOf(std::string_view bytes) : rest_(bytes) {}
  std::string_view next() override {
    const std::string_view piece = rest_.substr(0, 1 << 16);
    rest_.remove_prefix(piece.size());
    return piece;
  }

 private:
  std::string_view rest_;
};

void scanInMemory(benchmark::State& state) {
  const auto mix = static_cast<LogMix>(state.range(1));
  const std::string& log = logOf(static_cast<std::size_t>(state.range(0)), mix);
  for (auto _ : state) {
    orb::TextReader reader;
    reader.openOnSource(std::make_unique<PiecesOf>(log), "memory");
    orb::CallStats stats = orb::scanCallersLog(reader);
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
  state.SetLabel(mix == LogMix::kRealistic    ? "realistic"
                 : mix == LogMix::kEventsOnly ? "events only"
                                              : "calls only");
}
BENCHMARK(scanInMemory)
    ->Args({64 << 20, static_cast<int>(LogMix::kRealistic)})
    ->Args({64 << 20, static_cast<int>(LogMix::kEventsOnly)})
    ->Args({64 << 20, static_cast<int>(LogMix::kCallsOnly)})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
