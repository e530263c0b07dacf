// Where the split scan of a long log loses time against one thread: for a
// log in the page cache, the one pass, the split on one thread (the cost of
// the chunks alone), the split on every CPU the process may run on for
// several chunk and read sizes, and beside them what the machine itself
// allows: as many threads each making the one pass over the whole log at
// once, as many threads only reading their share (the page-cache copies),
// and the start and join of that many threads doing nothing. Minimum and
// median of several runs each.
//   split_figures LOG [RUNS]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_file_system.h"
#include "host/processors.h"
#include "log/scanner.h"
#include "split_scan/split_scan.h"
#include "text_streams/text_reader.h"

namespace {

// The file read front to back only, as a pipe would be, so that the reader
// makes the one pass.
class FrontToBack : public orb::ByteSource {
 public:
  explicit FrontToBack(std::unique_ptr<orb::ByteSource> file) : file_(std::move(file)) {}
  std::string_view next() override { return file_->next(); }

 private:
  std::unique_ptr<orb::ByteSource> file_;
};

// A log held in memory, handed out in 64 KiB pieces as the file reader does.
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

std::atomic<std::uint64_t> sink{0};
void benchmark(const orb::CallStats& stats) {
  sink += stats.totalCalls;
}

struct Figures {
  double min;
  double median;
};

Figures timed(int runs, const std::function<void()>& run) {
  std::vector<double> seconds;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return {seconds.front(), seconds[seconds.size() / 2]};
}

void onThreads(int threads, const std::function<void(int)>& work) {
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back(work, i);
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: split_figures LOG [RUNS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  orb::FileSystem& files = orb::hostFileSystem();
  const std::unique_ptr<orb::ByteSource> file = files.openForReading(path);
  const orb::RandomAccessSource& log = *file->randomAccess();
  const std::uint64_t size = log.size();
  const int cpus = orb::processorsAvailable();
  std::printf("%s: %llu MiB, %d CPUs, min / median of %d runs\n", path.c_str(),
              static_cast<unsigned long long>(size >> 20), cpus, runs);

  const auto show = [&](const char* what, Figures f, double cpuShare = 0) {
    std::printf("  %-52s %8.1f ms %8.1f ms %7.2f GB/s/thread\n", what, f.min * 1e3, f.median * 1e3,
                cpuShare > 0 ? static_cast<double>(size) / f.min / cpuShare / 1e9 : 0.0);
  };
  std::printf("  %-52s %11s %11s\n", "", "min", "median");

  orb::CallStats stats;
  char what[96];
  const Figures one = timed(runs, [&] {
    orb::TextReader reader;
    reader.openOnSource(std::make_unique<FrontToBack>(files.openForReading(path)), "log");
    stats = orb::scanCallersLog(reader);
  });
  show("one pass, 1 thread", one, 1);

  orb::ScanSplit alone;
  alone.threads = 1;
  alone.chunkBytes = orb::scanSplitFor(size, cpus > 1 ? cpus : 2).chunkBytes;
  show("split into the usual chunks, 1 thread",
       timed(runs, [&] { stats = orb::scanCallersLogSplit(log, alone); }), 1);

  for (const std::uint64_t chunks : {2, 240}) {
    orb::ScanSplit split;
    split.chunkBytes = size / chunks;
    std::snprintf(what, sizeof what, "split into %llu chunks, 1 thread",
                  static_cast<unsigned long long>(chunks));
    show(what, timed(runs, [&] { stats = orb::scanCallersLogSplit(log, split); }), 1);
  }

  const orb::ScanSplit usual = orb::scanSplitFor(size, cpus);
  if (usual.threads < 2) {
    std::printf("  (one CPU or a short log: no split)\n");
    return 0;
  }
  std::snprintf(what, sizeof what, "split as the program does (%d threads, %llu KiB chunks)",
                usual.threads, static_cast<unsigned long long>(usual.chunkBytes >> 10));
  const Figures program = timed(runs, [&] { stats = orb::scanCallersLogSplit(log, usual); });
  show(what, program, cpus);
  for (const std::uint64_t perThread : {1, 4, 64}) {
    orb::ScanSplit split = usual;
    split.chunkBytes = std::max<std::uint64_t>(size / (cpus * perThread), 1);
    std::snprintf(what, sizeof what, "  %llu chunks a thread",
                  static_cast<unsigned long long>(perThread));
    show(what, timed(runs, [&] { stats = orb::scanCallersLogSplit(log, split); }), cpus);
  }
  for (const std::size_t readBytes :
       {std::size_t{16} << 10, std::size_t{256} << 10, std::size_t{1} << 20}) {
    orb::ScanSplit split = usual;
    split.readBytes = readBytes;
    std::snprintf(what, sizeof what, "  reads of %zu KiB", readBytes >> 10);
    show(what, timed(runs, [&] { stats = orb::scanCallersLogSplit(log, split); }), cpus);
  }

  std::printf(" what the machine allows on %d threads at once:\n", cpus);
  const Figures wholeEach = timed(std::min(runs, 3), [&] {
    onThreads(cpus, [&](int) {
      orb::TextReader reader;
      reader.openOnSource(std::make_unique<FrontToBack>(files.openForReading(path)), "log");
      orb::CallStats own = orb::scanCallersLog(reader);
      if (own.totalCalls == 0) std::abort();
    });
  });
  std::snprintf(what, sizeof what, "each the one pass over the whole log (x%d bytes)", cpus);
  show(what, wholeEach, 1);
  std::printf("  %-52s %8.1f ms\n", "  so an even split would take", wholeEach.min / cpus * 1e3);
  show("each reading its share (64 KiB reads, no scan)",
       timed(runs,
             [&] {
               onThreads(cpus, [&](int i) {
                 std::vector<char> buffer(1 << 16);
                 const std::uint64_t share = (size + cpus - 1) / cpus;
                 const std::uint64_t end = std::min(size, share * (i + 1));
                 for (std::uint64_t at = share * i; at < end; at += buffer.size())
                   log.readAt(at, buffer.data(), std::min<std::uint64_t>(buffer.size(), end - at));
               });
             }),
       cpus);
  {
    std::string bytes(size, '\0');
    log.readAt(0, bytes.data(), bytes.size());
    show("each scanning its share in memory (no copies)",
         timed(runs,
               [&] {
                 onThreads(cpus, [&](int i) {
                   const std::uint64_t share = (size + cpus - 1) / cpus;
                   const std::uint64_t from = std::min(size, share * i);
                   orb::TextReader reader;
                   reader.openOnSource(
                       std::make_unique<PiecesOf>(std::string_view(bytes).substr(from, share)),
                       "log");
                   orb::CallStats own = orb::scanCallersLog(reader);
                   benchmark(own);
                 });
               }),
         cpus);
    show("one pass in memory, 1 thread",
         timed(runs,
               [&] {
                 orb::TextReader reader;
                 reader.openOnSource(std::make_unique<PiecesOf>(bytes), "log");
                 stats = orb::scanCallersLog(reader);
               }),
         1);
  }
  std::atomic<int> started{0};
  const Figures start = timed(runs, [&] { onThreads(cpus, [&](int) { ++started; }); });
  std::printf("  %-52s %8.3f ms %8.3f ms\n", "start and join, no work", start.min * 1e3,
              start.median * 1e3);
  return stats.totalCalls == 0 ? 1 : 0;
}
