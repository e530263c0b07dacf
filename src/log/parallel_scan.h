#pragma once
// The scan of a long log split over several threads, with exactly the counts
// of the one sequential pass.

#include <cstddef>
#include <cstdint>

#include "log/call_stats.h"
#include "textio/byte_stream.h"

namespace orb {

struct ScanSplit {
  int threads = 1;
  std::uint64_t chunkBytes =
      0;  // the log is cut every so many bytes; a thread takes one chunk at a time
  std::size_t readBytes = 1 << 16;  // each thread's read buffer
};

// How a log of `size` bytes is split where `cpus` CPUs may run the process:
// one thread, and so no split, below the size where the threads pay.
ScanSplit scanSplitFor(std::uint64_t size, int cpus);

// As scanCallersLog, over the whole of `log` from its start.
CallStats scanCallersLogSplit(const RandomAccessSource& log, const ScanSplit& split);

}  // namespace orb
