// Where the split scan of a long log loses time against one thread: for a
// log in the page cache, the one pass, the split on one thread (the cost of
// the chunks alone), the split on every CPU the process may run on for
// several chunk and read sizes, and beside them what the machine itself
// allows: as many threads each making the one pass over the whole log at
// once, as many threads only reading their share (the page-cache copies) or
// scanning their share held in memory (no copies), and the start and join of
// that many threads doing nothing. The ways of a table run in rounds, one
// each in turn, the next round the other way round, so that a change in the
// machine's load falls on all of them alike; minimum and median of the rounds.
//   split_figures LOG [ROUNDS]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "byte_sources.h"
#include "host/host_file_system.h"
#include "host/processors.h"
#include "log/scanner.h"
#include "split_scan/split_scan.h"
#include "text_streams/text_reader.h"

namespace {

using orb::bench::FrontToBack;
using orb::bench::PiecesOf;

std::atomic<std::uint64_t> calls{0};  // keeps the scans from being optimised away
void keep(const orb::CallStats& stats) {
  calls += stats.totalCalls;
}

struct Way {
  Way(std::string name, double threads, std::function<void()> run)
      : name(std::move(name)), threads(threads), run(std::move(run)) {}
  std::string name;
  double threads;  // for the bytes per second of each thread; 0: none shown
  std::function<void()> run;
  std::vector<double> seconds;
};

void runInRounds(std::vector<Way>& ways, int rounds) {
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < ways.size(); ++k) {
      Way& way = ways[round % 2 == 0 ? k : ways.size() - 1 - k];
      const auto start = std::chrono::steady_clock::now();
      way.run();
      way.seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
  }
}

void show(std::vector<Way>& ways, std::uint64_t bytes) {
  for (Way& way : ways) {
    std::sort(way.seconds.begin(), way.seconds.end());
    const double min = way.seconds.front();
    std::printf("  %-64s %8.2f ms %8.2f ms", way.name.c_str(), min * 1e3,
                way.seconds[way.seconds.size() / 2] * 1e3);
    if (way.threads > 0) std::printf(" %7.2f GB/s/thread", bytes / min / way.threads / 1e9);
    std::printf("\n");
  }
}

void onThreads(int threads, const std::function<void(int)>& work) {
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back(work, i);
  work(0);
  for (std::thread& helper : helpers) helper.join();
}

std::string kib(std::uint64_t bytes) {
  return std::to_string(bytes >> 10) + " KiB";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: split_figures LOG [ROUNDS]\n");
    return 2;
  }
  const std::string path = argv[1];
  const int rounds = std::max(argc > 2 ? std::atoi(argv[2]) : 7, 1);
  orb::FileSystem& files = orb::hostFileSystem();
  const std::unique_ptr<orb::ByteSource> file = files.openForReading(path);
  const orb::RandomAccessSource& log = *file->randomAccess();
  const std::uint64_t size = log.size();
  const int cpus = orb::processorsAvailable();
  std::string bytes(size, '\0');
  log.readAt(0, bytes.data(), bytes.size());
  std::printf("%s: %llu MiB, %d CPUs, min / median of %d rounds\n", path.c_str(),
              static_cast<unsigned long long>(size >> 20), cpus, rounds);
  std::printf("  %-64s %11s %11s\n", "", "min", "median");

  const auto onePass = [&] {
    orb::TextReader reader;
    reader.openOnSource(std::make_unique<FrontToBack>(files.openForReading(path)), "log");
    keep(orb::scanCallersLog(reader));
  };
  const auto splitAs = [&](orb::ScanSplit split) {
    return [&log, split] { keep(orb::scanCallersLogSplit(log, split)); };
  };
  const orb::ScanSplit usual = orb::scanSplitFor(size, std::max(cpus, 2));
  orb::ScanSplit alone = usual;
  alone.threads = 1;
  std::vector<Way> one{
      {"one pass, 1 thread", 1, onePass},
      {"one pass over the log in memory (no copies), 1 thread", 1,
       [&] {
         orb::TextReader reader;
         reader.openOnSource(std::make_unique<PiecesOf>(bytes), "log");
         keep(orb::scanCallersLog(reader));
       }},
      {"split into the usual chunks (" + kib(usual.chunkBytes) + "), 1 thread", 1, splitAs(alone)},
  };
  for (const std::uint64_t chunks : {2, 240}) {
    orb::ScanSplit split = alone;
    split.chunkBytes = std::max<std::uint64_t>(size / chunks, 1);
    one.push_back(
        {"split into " + std::to_string(chunks) + " chunks, 1 thread", 1, splitAs(split)});
  }
  runInRounds(one, rounds);
  show(one, size);

  const orb::ScanSplit program = orb::scanSplitFor(size, cpus);
  if (program.threads < 2) {
    std::printf("  (one CPU or a short log: no split)\n");
    return calls == 0 ? 1 : 0;
  }
  std::vector<Way> split{
      {"the program's split: " + std::to_string(program.threads) + " threads, " +
           kib(program.chunkBytes) + " chunks, " + kib(program.readBytes) + " reads",
       static_cast<double>(cpus), splitAs(program)},
  };
  for (const std::uint64_t perThread : {1, 4, 64}) {
    orb::ScanSplit other = program;
    other.chunkBytes = std::max<std::uint64_t>(size / (cpus * perThread), 1);
    split.push_back({"  " + std::to_string(perThread) + " chunks a thread",
                     static_cast<double>(cpus), splitAs(other)});
  }
  for (const std::size_t readBytes : {std::size_t{16} << 10, std::size_t{64} << 10,
                                      std::size_t{256} << 10, std::size_t{1} << 20}) {
    if (readBytes == program.readBytes) continue;
    orb::ScanSplit other = program;
    other.readBytes = readBytes;
    split.push_back({"  reads of " + kib(readBytes), static_cast<double>(cpus), splitAs(other)});
  }
  runInRounds(split, rounds);
  show(split, size);

  std::printf(" what the machine allows on %d threads at once:\n", cpus);
  const std::uint64_t share = (size + cpus - 1) / cpus;
  std::vector<Way> machine{
      {"each the one pass over the whole log (x" + std::to_string(cpus) + " bytes)", 1,
       [&] { onThreads(cpus, [&](int) { onePass(); }); }},
      {"each scanning its share in memory (no copies)", static_cast<double>(cpus),
       [&] {
         onThreads(cpus, [&](int i) {
           orb::TextReader reader;
           const std::string_view all(bytes);
           reader.openOnSource(
               std::make_unique<PiecesOf>(all.substr(std::min(size, share * i), share)), "log");
           keep(orb::scanCallersLog(reader));
         });
       }},
      {"each reading its share (64 KiB reads, no scan)", static_cast<double>(cpus),
       [&] {
         onThreads(cpus, [&](int i) {
           std::vector<char> buffer(1 << 16);
           const std::uint64_t end = std::min(size, share * (i + 1));
           for (std::uint64_t at = share * i; at < end; at += buffer.size())
             log.readAt(at, buffer.data(), std::min<std::uint64_t>(buffer.size(), end - at));
         });
       }},
      {"start and join, no work", 0, [&] { onThreads(cpus, [&](int) { ++calls; }); }},
  };
  runInRounds(machine, rounds);
  show(machine, size);
  const Way& wholeEach = machine.front();
  std::printf("  %-64s %8.2f ms\n", "  so an even split would take",
              wholeEach.seconds.front() / cpus * 1e3);
  return calls == 0 ? 1 : 0;
}
