// The scan alone, over a callers log in memory: bytes per second of
// scanCallersLog without the file system, to judge a change to the scanner;
// on a realistic log, on one of only event lines and on one of only calls.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "byte_sources.h"
#include "callers_log_generator.h"
#include "log/byte_masks.h"
#include "log/line_bitmaps.h"
#include "log/scanner.h"
#include "text/byte_stream.h"

namespace {

using orb::bench::PiecesOf;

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

// The bitmaps of CRs and spaces alone, over 64 KiB of the realistic log (a
// read buffer, in the cache as in the scan), made by each way this CPU has:
// what the widest vectors save against SSE2.
void makeLineBitmapsOfLog(benchmark::State& state) {
  const std::string_view log =
      std::string_view(logOf(64 << 20, LogMix::kRealistic)).substr(0, 1 << 16);
  const orb::LineBitmapMakers makers = orb::lineBitmapMakersOfThisCpu();
  if (state.range(0) >= makers.count) {
    state.SkipWithError("this CPU has no such way");
    return;
  }
  const orb::LineBitmapMaker& maker = makers.all[state.range(0)];
  const std::size_t stretch = orb::kStretchWords * orb::kMaskBytes;
  orb::LineBitmaps maps;
  for (auto _ : state) {
    for (std::size_t at = 0; at + stretch <= log.size(); at += stretch) {
      maker.make(log.data() + at, orb::kStretchWords, maps);
      benchmark::DoNotOptimize(maps);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
  state.SetLabel(maker.name);
}
BENCHMARK(makeLineBitmapsOfLog)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
