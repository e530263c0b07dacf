// From which size splitting the scan over the CPUs pays: logs of 128 KiB to
// 32 MiB in a file in the page cache, scanned in the one pass and split over
// every CPU the process may run on, the best of several runs each.
//   split_threshold DIRECTORY      (a scratch directory for the logs)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "byte_sources.h"
#include "callers_log_generator.h"
#include "host/host_file_system.h"
#include "host/processors.h"
#include "log/scanner.h"
#include "split_scan/split_scan.h"
#include "text_streams/text_reader.h"

namespace {

using orb::bench::FrontToBack;

template <class Scan>
double bestSeconds(Scan scan) {
  double best = 1e9;
  for (int run = 0; run < 15; ++run) {
    const auto start = std::chrono::steady_clock::now();
    scan();
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: split_threshold DIRECTORY\n");
    return 2;
  }
  const std::string path = std::string(argv[1]) + "/callers.log";
  orb::FileSystem& files = orb::hostFileSystem();
  std::printf("%9s %11s %11s %8s\n", "log", "one pass", "split", "gain");
  for (std::uint64_t size = 128 << 10; size <= (32u << 20); size *= 2) {
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      orb::bench::generateCallersLog(size, 1, [&](std::string_view record) { out << record; });
    }
    const std::unique_ptr<orb::ByteSource> file = files.openForReading(path);
    const orb::RandomAccessSource& log = *file->randomAccess();
    const int cpus = orb::processorsAvailable();
    orb::CallStats stats;
    const double one = bestSeconds([&] {
      orb::TextReader reader;
      reader.openOnSource(std::make_unique<FrontToBack>(files.openForReading(path)), "log");
      stats = orb::scanCallersLog(reader);
    });
    orb::ScanSplit split;
    split.threads = cpus;
    split.chunkBytes = (log.size() + cpus - 1) / cpus;
    const double many = bestSeconds([&] { stats = orb::scanCallersLogSplit(log, split); });
    std::printf("%6llu KiB %9.3f ms %9.3f ms %7.2fx\n", static_cast<unsigned long long>(size >> 10),
                one * 1e3, many * 1e3, one / many);
  }
  std::printf("(split over %d CPUs)\n", orb::processorsAvailable());
  return 0;
}
