// Where a record of the scan ends depends only on the bytes of the log, never on
// the working values. So the log is cut into chunks, and each chunk's scan
// starts at an *anchor*: a record start found by running a fixed number of
// records from a guessed line start after the chunk's boundary. Whenever the
// true scan reaches any of those record starts it reaches the anchor, and from
// there both coincide. A chunk's scan goes on until a record starts exactly at
// a later anchor, whose chunk's result then follows; anchors it steps over
// are not met by the true scan either, and their chunks' results are unused.
// Where a record would start at the end of the file or at a code 26, the log
// ends, and nothing after that chunk is joined. The values that carry from
// one record to the next start unknown in every chunk; calls counted while
// one is unknown wait in pending slots until the chunks are joined in file
// order (log/chunk_values.h, beside the rules).

#include "split_scan/split_scan.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "log/chunk_values.h"
#include "log/scan_loop.h"
#include "log/scanner.h"

namespace orb {
namespace scan {
namespace {

// Reads the file from an offset on, into a buffer of the caller's.
class SourceFromOffset : public ByteSource {
 public:
  SourceFromOffset(const RandomAccessSource& file, std::uint64_t offset, char* buffer,
                   std::size_t size)
      : file_(file), offset_(offset), buffer_(buffer), size_(size) {}
  std::string_view next() override {
    const std::size_t n = file_.readAt(offset_, buffer_, size_);
    offset_ += n;
    return {buffer_, n};
  }

 private:
  const RandomAccessSource& file_;
  std::uint64_t offset_;
  char* buffer_;
  std::size_t size_;
};

// Every piece of the log is read with the line ends of the whole of it.
void openAt(TextReader& reader, const RandomAccessSource& file, LineEnds lineEnds,
            std::uint64_t offset, char* buffer, std::size_t size) {
  reader.openOnSource(std::make_unique<SourceFromOffset>(file, offset, buffer, size), "log",
                      lineEnds);
}

constexpr std::size_t kLogEnds = SIZE_MAX;

struct ChunkResult {
  CallStats counts;
  ChunkValues values;
  std::size_t next = kLogEnds;  // the chunk whose anchor this one met
};

// Records scanned from a guessed line start; the last record start is the anchor. Long
// runs of "*" lines, each taken as the details line of the one before, are
// what may keep a guess apart from the true scan for more records than these.
constexpr int kAnchorRecords = 64;
constexpr std::size_t kAnchorReadBytes = 1 << 10;

std::uint64_t anchorAfter(const RandomAccessSource& file, LineEnds lineEnds, std::uint64_t guess,
                          char* buffer) {
  TextReader reader;
  openAt(reader, file, lineEnds, guess, buffer, kAnchorReadBytes);
  CallStats ignored;
  WorkingValues values;
  for (int i = 0; i < kAnchorRecords && !reader.atEndOfFile(); ++i)
    scanRecord(reader, ignored, values);
  return guess + reader.offset();
}

// Strictly rising anchors, the first at the start of the log.
std::vector<std::uint64_t> findAnchors(const RandomAccessSource& file, LineEnds lineEnds,
                                       std::uint64_t size, std::uint64_t chunkBytes) {
  std::vector<std::uint64_t> anchors{0};
  std::vector<char> buffer(kAnchorReadBytes);
  std::uint64_t lastGuess = 0;
  for (std::uint64_t boundary = chunkBytes; boundary < size; boundary += chunkBytes) {
    // The guess: just past the first line end at or after the boundary. A
    // boundary before the line end that made the last guess makes it again.
    if (boundary + 2 <= lastGuess) continue;
    TextReader reader;
    openAt(reader, file, lineEnds, boundary, buffer.data(), kAnchorReadBytes);
    reader.skipLine();
    const std::uint64_t guess = boundary + reader.offset();
    if (guess == lastGuess) continue;
    lastGuess = guess;
    const std::uint64_t anchor = anchorAfter(file, lineEnds, guess, buffer.data());
    if (anchor > anchors.back() && anchor < size) anchors.push_back(anchor);
  }
  return anchors;
}

void scanChunk(const RandomAccessSource& file, LineEnds lineEnds,
               const std::vector<std::uint64_t>& anchors, std::size_t chunk, char* buffer,
               std::size_t bufferBytes, ChunkResult& result) {
  const std::uint64_t start = anchors[chunk];
  TextReader reader;
  openAt(reader, file, lineEnds, start, buffer, bufferBytes);
  std::size_t target = chunk + 1;
  for (;;) {
    const std::uint64_t stop = target < anchors.size() ? anchors[target] - start : kNoStop;
    if (scanRecords(reader, result.counts, result.values, stop) == RecordsEnd::kEndOfLog) return;
    const std::uint64_t at = start + reader.offset();
    while (target < anchors.size() && anchors[target] < at) ++target;  // stepped over
    if (target < anchors.size() && anchors[target] == at) {
      result.next = target;
      return;
    }
  }
}

}  // namespace
}  // namespace scan

CallStats scanCallersLogOnThreads(TextReader& log, int threads) {
  const RandomAccessSource* file = log.randomAccess();
  if (file != nullptr && log.offset() == 0) {
    const ScanSplit split = scanSplitFor(file->size(), threads);
    if (split.threads > 1) return scanCallersLogSplit(*file, split);
  }
  return scanCallersLog(log);
}

ScanSplit scanSplitFor(std::uint64_t size, int threads) {
  // Below this a log takes one thread. Starting 15 threads costs about 0.6
  // ms; the split pays from about 1 MiB and saves 1.5 ms at 4 MiB, where the
  // start-up of a run and the syncs of its display files cost more
  // (bench/split_threshold.cpp, run by make bench).
  constexpr std::uint64_t kSplitFrom = std::uint64_t{4} << 20;
  // Chunks many times as many as threads, taken one at a time: a thread that
  // the machine's other work slows takes fewer of them. Each costs one anchor.
  constexpr std::uint64_t kChunksPerThread = 16;
  constexpr std::uint64_t kSmallestChunk = 256 << 10;
  // Reads of 256 KiB on a few threads: on 4 the split then keeps pace with as
  // many one-pass scans side by side, where reads of 64 KiB lag about 5%
  // behind (bench/split_figures.cpp). The buffers together stay within 2 MiB,
  // so that many threads read less at a time and the memory stays small.
  constexpr std::size_t kLargestRead = 256 << 10;
  constexpr std::size_t kAllReads = 2 << 20;
  ScanSplit split;
  if (size < kSplitFrom || threads < 2) return split;
  split.threads = threads;
  split.chunkBytes = std::max(size / (split.threads * kChunksPerThread), kSmallestChunk);
  split.readBytes = std::clamp(std::bit_floor(kAllReads / static_cast<std::size_t>(threads)),
                               split.readBytes, kLargestRead);
  return split;
}

CallStats scanCallersLogSplit(const RandomAccessSource& log, const ScanSplit& split,
                              const StartThread& startThread) {
  CallStats stats;
  stats.lastDate = DateText(kLastDateAtStart);
  const std::uint64_t size = log.size();
  const LineEnds lineEnds = lineEndsOf(log);
  const std::vector<std::uint64_t> anchors =
      scan::findAnchors(log, lineEnds, size, std::max<std::uint64_t>(split.chunkBytes, 1));
  std::vector<scan::ChunkResult> chunks(anchors.size());

  const std::size_t threads = std::clamp<std::size_t>(
      static_cast<std::size_t>(std::max(split.threads, 1)), 1, anchors.size());
  std::atomic<std::size_t> nextChunk{0};
  // A failed read ends the whole run where it happens (the failure rule never
  // returns), so a thread only ever leaves here with its chunks done.
  auto work = [&](bool helper) {
    // A helper without memory leaves its chunks to the others.
    std::unique_ptr<char[]> buffer(helper ? new (std::nothrow) char[split.readBytes]
                                          : new char[split.readBytes]);
    if (!buffer) return;
    for (std::size_t chunk; (chunk = nextChunk++) < chunks.size();) {
      scan::scanChunk(log, lineEnds, anchors, chunk, buffer.get(), split.readBytes, chunks[chunk]);
    }
  };
  {
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    // Every helper that started is joined, however this block is left.
    struct JoinAll {
      std::vector<std::thread>& helpers;
      std::atomic<std::size_t>& nextChunk;
      std::size_t chunks;
      ~JoinAll() {
        nextChunk = chunks;
        for (std::thread& helper : helpers) helper.join();
      }
    } joinAll{helpers, nextChunk, chunks.size()};
    // A host that refuses a thread (a process limit, a container's pids
    // limit, little address space) leaves the chunks to those that started.
    for (std::size_t thread = 1; thread < threads; ++thread) {
      try {
        helpers.push_back(startThread ? startThread([&] { work(true); })
                                      : std::thread([&] { work(true); }));
      } catch (const std::system_error&) {
        break;
      }
    }
    work(false);
  }

  scan::Incoming in;
  for (std::size_t chunk = 0; chunk != scan::kLogEnds; chunk = chunks[chunk].next) {
    scan::join(stats, in, chunks[chunk].counts, chunks[chunk].values);
  }
  scan::setDates(stats, in.firstDate, in.dateText);
  return stats;
}

}  // namespace orb
