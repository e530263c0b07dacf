#include "split_scan/split_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "call_stats_text.h"
#include "failure/failure.h"
#include "fuzz_checks.h"
#include "memory_random_access.h"
#include "program_runner.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::describe;

// Tiny chunks put boundaries everywhere: inside call records, beside code 26,
// between CR and LF. Tiny read buffers make every record cross buffer ends.
// Every thread count from 1 to 16 with every chunk size, or with the
// `oneOf`th only, the next thread count taking the next size.
void expectSplitsCountAsOnePass(const std::string& log, const std::string& name, int oneOf = -1) {
  const CallStats sequential = fuzz::scanBytes(log, 0);
  const std::uint64_t chunks[] = {1, 2, 3, 5, 8, 13, 29, 64, 200, 1000};
  const std::size_t reads[] = {1, 7, 64, 300, 4096};
  int run = 0;
  for (int threads = 1; threads <= 16; ++threads) {
    for (std::size_t c = 0; c < std::size(chunks); ++c) {
      if (oneOf >= 0 && c != (oneOf + threads) % std::size(chunks)) continue;
      const std::uint64_t chunk = chunks[c];
      const ScanSplit split{threads, chunk, reads[run++ % std::size(reads)]};
      ASSERT_EQ(describe(fuzz::scanSplit(log, split)), describe(sequential))
          << name << ": " << threads << " threads, chunks of " << chunk << ", reads of "
          << split.readBytes;
    }
  }
}

TEST(SplitScan, CountsAsOnePassOnTheFuzzInputs) {
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const auto dir = std::filesystem::path(ORBSTATS_SOURCE_DIR) / "fuzz" / kind / "scan";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      expectSplitsCountAsOnePass(testing::readFile(entry.path().string()), entry.path().string());
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0);
}

std::string call(const std::string& date, const std::string& time, const std::string& baud,
                 const std::string& node) {
  return "*\r\n     " + date + " " + time + "  " + baud + "    " + node + "  Joe\r\n";
}

// Logs made to break the joins: values that decoders keep across chunks (and
// that the first record of the log leaves unknown), hours pushed past 23, runs
// of "*" lines longer than the records that find an anchor, in either parity,
// code 26 where records start and inside records, and lone CRs and LFs.
std::string adversarialLog(std::uint32_t seed) {
  std::uint32_t state = seed * 2654435761u + 1;
  auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  const std::string pieces[] = {
      call("01/02/99", "13:45", "9600", "1"),
      call("12/31/98", " 9:05", "14400", "3"),
      call("01/01/00", "1x:00", "7200", "x"),   // hour +10, baud and node kept
      call("01/01/00", "2x:00", "16800", "2"),  // hour +20, baud kept
      call("01/01/00", "25:00", "33600", "4"),  // no hour
      call("03/04/97", "  :00", "1200", "9"),   // hour and node kept
      call("11/11/11", "00:00", "0", "5"),
      "*\r\n     01/02/99\r\n",  // reads on into the next line
      "*\r\n  short\r\n",
      "*\r\n",
      "    Lost carrier\r\n",
      "    Read Door bulletin\r\n",
      "    Requested chat\r\n",
      "    New user added\r\n",
      "    Caller locked out\r\n",
      "    Entered message\r\n",
      "\r\n",
      "\r",
      "\n",
      "\x1a",
      "*\r\n     01/02/99 13:45  \x1a"  // NOLINT(bugprone-suspicious-missing-comma): one part,
                                        // split to end the \x1a
      "400    1\r\n",                   // a code 26 read as the baud text
  };
  std::string log;
  const int parts = 20 + static_cast<int>(next(200));
  for (int i = 0; i < parts; ++i) {
    if (next(12) == 0) {
      // More "*" lines than the anchor records can get through, odd or even.
      log += std::string(next(2) == 0 ? "" : "*\r\n     01/01/99 10:00  2400    2\r\n");
      for (int star = 130 + static_cast<int>(next(80)); star > 0; --star) log += "*\r\n";
    } else {
      const std::string& piece = pieces[next(std::size(pieces))];
      // Code 26 only now and then, so that most logs go on past it.
      if (piece == "\x1a" && next(6) != 0) continue;
      log += piece;
    }
  }
  return log;
}

TEST(SplitScan, CountsAsOnePassOnAdversarialLogs) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    expectSplitsCountAsOnePass(adversarialLog(seed), "seed " + std::to_string(seed),
                               static_cast<int>(seed));
  }
}

// A log whose lines end with LF is cut, with the tiny chunks, on and beside
// its LFs: every piece reads with the line ends of the whole log, whatever
// the first line end of the piece.
TEST(SplitScan, CountsAsOnePassOnLogsWithLfLineEnds) {
  for (std::uint32_t seed = 1; seed <= 4; ++seed) {
    const std::string log = testing::withoutCr(adversarialLog(seed));
    expectSplitsCountAsOnePass(log, "LF seed " + std::to_string(seed), static_cast<int>(seed));
    // The same with CR LF lines further on, where a piece could take them for its own way.
    expectSplitsCountAsOnePass(log + adversarialLog(seed + 100),
                               "LF, then CR LF, seed " + std::to_string(seed),
                               static_cast<int>(seed));
  }
}

TEST(SplitScan, OnlyLongLogsAreSplit) {
  struct Case {
    std::uint64_t size;
    int mostThreads;
    int threads;
  } cases[] = {
      {0, 15, 1},         {1 << 20, 15, 1},   {64 << 20, 1, 1},   {64 << 20, 2, 2},
      {64 << 20, 15, 15}, {64 << 20, 32, 32}, {8ull << 30, 4, 4},
  };
  for (const Case& c : cases) {
    const ScanSplit split = scanSplitFor(c.size, c.mostThreads);
    EXPECT_EQ(split.threads, c.threads) << c.size << " bytes, " << c.mostThreads << " threads";
    // A chunk for every thread at least, and read buffers that together stay
    // small whatever the size of the log.
    if (split.threads > 1) {
      EXPECT_GE(c.size / split.chunkBytes, static_cast<std::uint64_t>(split.threads));
      EXPECT_LE(split.readBytes * static_cast<std::size_t>(split.threads),
                std::max<std::size_t>(2 << 20, static_cast<std::size_t>(split.threads) << 16))
          << c.size << " bytes, " << c.mostThreads << " threads";
    }
  }
}

// A realistic long log, with calls whose values the decoders keep.
std::string longLog(std::size_t size) {
  std::string log;
  std::uint32_t state = 7;
  const std::string pieces[] = {
      call("01/02/99", "13:45", "9600", "1"),
      call("01/03/99", "1x:00", "7200", "x"),
      call("01/04/99", " 7:15", "2400", "2"),
      "    Downloaded FILE.ZIP\r\n",
      "    Lost carrier\r\n",
      "    Read bulletin 3\r\n",
  };
  while (log.size() < size) {
    state = state * 1664525u + 1013904223u;
    log += pieces[(state >> 8) % std::size(pieces)];
  }
  return log;
}

TEST(SplitScan, AReaderOnAFileSplitsALongLogOverItsCpus) {
  const std::string crLf = longLog(5 << 20);
  const CallStats sequential = fuzz::scanBytes(crLf, 0);
  for (const std::string& log : {crLf, testing::withoutCr(crLf)})
    for (int cpus : {1, 4}) {
      ASSERT_GT(scanSplitFor(log.size(), 4).threads, 1) << "the log must be long enough to split";
      const testing::MemoryRandomAccess file(log);
      TextReader reader;
      reader.openOnSource(std::make_unique<testing::MemoryFileSource>(file), "log");
      const CallStats stats = scanCallersLogOnThreads(reader, cpus);
      EXPECT_EQ(describe(stats), describe(sequential))
          << cpus << " CPUs, " << log.size() << " bytes";
      // Front to back in pieces of 4 KiB on one CPU; in large reads when split.
      const int piecesFrontToBack = static_cast<int>(log.size() >> 12);
      if (cpus == 1) {
        EXPECT_GE(file.reads(), piecesFrontToBack);
      } else {
        EXPECT_LT(file.reads(), piecesFrontToBack / 4);
      }
    }
}

// A log whose second half cannot be read.
class FailingHalfway : public testing::MemoryRandomAccess {
 public:
  using MemoryRandomAccess::MemoryRandomAccess;
  std::size_t readAt(std::uint64_t offset, char* into, std::size_t count) const override {
    if (offset >= size() / 2) fail(kReadFault, "read", "CALLERS.LOG");
    return MemoryRandomAccess::readAt(offset, into, count);
  }
};

// A read that fails on one of the threads ends the scan with its failure, as
// it would end the sequential scan.
TEST(SplitScan, AFailedReadEndsTheScanWithItsFailure) {
  const FailingHalfway file(longLog(1 << 20));
  EXPECT_FAILS_WITH(scanCallersLogSplit(file, ScanSplit{4, 1 << 16, 1 << 12}), kReadFault,
                    "Runtime error 161 at read CALLERS.LOG: device read fault.");
}

// A host that refuses threads: every `every`th start fails as std::thread
// fails at a process limit. The scan goes on with the threads it has, and a
// failed read is still reported with every started thread joined.
TEST(SplitScan, ThreadsTheHostRefusesLeaveTheirShareToTheOthers) {
  const std::string log = longLog(1 << 20);
  const CallStats sequential = fuzz::scanBytes(log, 0);
  for (int every : {1, 2, 3, 6}) {
    int starts = 0, refused = 0;
    const StartThread refuseSome = [&](std::function<void()> body) {
      if (++starts % every == 0) {
        ++refused;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      return std::thread(std::move(body));
    };
    const testing::MemoryRandomAccess file(log);
    const CallStats stats = scanCallersLogSplit(file, ScanSplit{8, 1 << 14, 1 << 12}, refuseSome);
    EXPECT_EQ(describe(stats), describe(sequential)) << "every " << every << "th start refused";
    EXPECT_GT(refused, 0);
  }
  int starts = 0;
  const StartThread refuseThird = [&](std::function<void()> body) {
    if (++starts == 3)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
  const FailingHalfway failing(log);
  EXPECT_FAILS_WITH(scanCallersLogSplit(failing, ScanSplit{8, 1 << 14, 1 << 12}, refuseThird),
                    kReadFault, "Runtime error 161 at read CALLERS.LOG: device read fault.");
}

}  // namespace
}  // namespace orb
