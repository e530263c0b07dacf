// The scan alone, over a callers log in memory: bytes per second of
// scanCallersLog without the file system, to judge a change to the scanner.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "callers_log_generator.h"
#include "log/scanner.h"
#include "textio/byte_stream.h"

namespace {

const std::string& logOfSize(std::size_t size) {
  static std::string log;
  if (log.size() < size) {
    log.clear();
    orb::bench::generateCallersLog(size, 1, [](std::string_view record) { log.append(record); });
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
  const std::string& log = logOfSize(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    orb::TextReader reader;
    reader.openOnSource(std::make_unique<PiecesOf>(log), "memory");
    orb::CallStats stats = orb::scanCallersLog(reader);
    benchmark::DoNotOptimize(stats);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * log.size()));
}
BENCHMARK(scanInMemory)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
