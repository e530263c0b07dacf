#pragma once
// The scan of a long log split over several threads, with exactly the counts
// of the one sequential pass.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

#include "log/call_stats.h"
#include "text/byte_stream.h"
#include "text_streams/text_reader.h"

namespace orb {

// As scanCallersLog; a long log in a file is read at offsets of its own on
// up to `threads` threads, with the same counts, and the reader itself then
// stays where it was.
CallStats scanCallersLogOnThreads(TextReader& log, int threads);

struct ScanSplit {
  int threads = 1;
  std::uint64_t chunkBytes =
      0;  // the log is cut every so many bytes; a thread takes one chunk at a time
  std::size_t readBytes = 1 << 16;  // each thread's read buffer
};

// How a log of `size` bytes is split over at most `threads` threads: one,
// and so no split, below the size where the threads pay.
ScanSplit scanSplitFor(std::uint64_t size, int threads);

// Starts one helper thread of the scan; may throw std::system_error, as
// std::thread does where the host refuses another thread.
using StartThread = std::function<std::thread(std::function<void()>)>;

// As scanCallersLog, over the whole of `log` from its start. Helpers that
// cannot be started leave their share to the others and the calling thread;
// empty `startThread`: std::thread.
CallStats scanCallersLogSplit(const RandomAccessSource& log, const ScanSplit& split,
                              const StartThread& startThread = {});

}  // namespace orb
