// The callers log on Windows read at any offset, by many threads at once,
// and split over the CPUs by the scan, on real files.

#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/program.h"
#include "fuzz_checks.h"
#include "host/host_file_system.h"
#include "host/processors.h"
#include "log/scanner.h"
#include "split_scan/split_scan.h"
#include "text_streams/text_reader.h"

namespace orb {
namespace {

namespace fs = std::filesystem;

// Each test works in a directory of its own, made before its body and removed with everything in
// it afterwards.
class RandomAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep the directories of tests run side by side in several
    // processes apart.
    dir_ = fs::temp_directory_path() /
           ("orbstats-random-" + std::to_string(::GetCurrentProcessId()) + "-" + test->name());
    fs::create_directories(dir_);
  }
  // The sources are locals of the test bodies and so closed by now; a file still open could make
  // the removal fail.
  void TearDown() override { fs::remove_all(dir_); }

  // The log written to a file and opened as the program opens it.
  std::unique_ptr<ByteSource> openLog(const std::string& bytes) {
    const fs::path log = dir_ / "CALLERS.LOG";
    // Binary mode keeps each LF from becoming CR LF, so offsets in the file equal offsets in
    // `bytes`. The unnamed stream closes at the end of the statement, before the file is opened
    // for reading.
    std::ofstream(log, std::ios::binary) << bytes;
    return hostFileSystem().openForReading(log.string());
  }

  fs::path dir_;
};

// The pattern repeats after 52 bytes: 0 to 25 give a to z, 26 to 51 the byte values 129 to 154,
// and 52 is a again. A read from a wrong offset thus shows, unless it is off by a multiple of 52.
std::string letters(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 26 + i / 26 % 2 * 32);
  return bytes;
}

TEST_F(RandomAccess, ARegularFileIsReadAtAnyOffset) {
  const std::string bytes = letters(300000);
  const std::unique_ptr<ByteSource> source = openLog(bytes);
  const RandomAccessSource* file = source->randomAccess();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), bytes.size());
  struct Case {
    std::uint64_t offset;
    std::size_t count;
    // What readAt must return: 5 of 10 bytes when five are left, and 0 at the end or beyond it.
    std::size_t read;
  } cases[] = {{0, 10, 10},
               {123457, 70000, 70000},
               {bytes.size() - 5, 10, 5},
               {bytes.size(), 10, 0},
               {bytes.size() + 100, 10, 0}};
  for (const Case& c : cases) {
    std::string into(c.count, '\0');
    ASSERT_EQ(file->readAt(c.offset, into.data(), c.count), c.read) << c.offset;
    // substr throws for a start beyond the end, so the offset 300100 is cut to 300000, which gives
    // the empty string expected there.
    EXPECT_EQ(into.substr(0, c.read),
              bytes.substr(std::min<std::size_t>(c.offset, bytes.size()), c.read));
  }
  // Reading at an offset leaves the front-to-back reading where it was.
  EXPECT_EQ(source->next().substr(0, 5), "abcde");
}

// Each thread gets the bytes of its own offsets, however the reads interleave.
TEST_F(RandomAccess, ThreadsReadingAtOnceEachGetTheirOwnBytes) {
  const std::string bytes = letters(3 << 20);
  const std::unique_ptr<ByteSource> source = openLog(bytes);
  const RandomAccessSource* file = source->randomAccess();
  ASSERT_NE(file, nullptr);
  constexpr int kThreads = 8;
  constexpr int kReads = 300;
  // One element per thread, so the counts need no lock; they are read only after the joins.
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A different start for each thread gives it offsets of its own, and the same ones on every
      // run.
      std::uint32_t state = 17 + t;
      std::string into(70000, '\0');
      for (int i = 0; i < kReads; ++i) {
        state = state * 1664525u + 1013904223u;
        const std::uint64_t offset = state % bytes.size();
        const std::size_t count = 1 + (state >> 7) % into.size();
        const std::size_t read = file->readAt(offset, into.data(), count);
        // A read near the end comes back short: at offset 3145700 of 3145728, a count of 100 gives
        // 28. The offset is below the size, so at least one byte is expected.
        const std::size_t expected = std::min<std::size_t>(count, bytes.size() - offset);
        if (read != expected || into.compare(0, read, bytes, offset, read) != 0) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
}

// NUL opens as a file does but is no file on a disk, so a caller must be ready for a null
// randomAccess().
TEST_F(RandomAccess, TheNullDeviceIsReadFrontToBackOnly) {
  EXPECT_EQ(hostFileSystem().openForReading("NUL")->randomAccess(), nullptr);
}

// The split scan on a log on disk counts what one pass over its bytes does.
TEST_F(RandomAccess, ALongLogOnDiskSplitCountsAsOnePass) {
  std::string log;
  const std::string pieces[] = {
      "*\r\n     01/02/99 13:45  9600    1  Joe\r\n",
      "*\r\n     01/03/99 1x:00  7200    x  Ann\r\n",
      "*\r\n     01/04/99  7:15  2400    2  Bob\r\n",
      "    Downloaded FILE.ZIP\r\n",
      "    Lost carrier\r\n",
      "    Read bulletin 3\r\n",
  };
  std::uint32_t state = 7;
  while (log.size() < (6u << 20)) {
    state = state * 1664525u + 1013904223u;
    // The lowest bit of `state` flips at every step, so without the shift even and odd pieces
    // would strictly alternate.
    log += pieces[(state >> 8) % std::size(pieces)];
  }
  TextReader reader;
  reader.openOnSource(openLog(log), "CALLERS.LOG");
  const RandomAccessSource* file = reader.randomAccess();
  ASSERT_NE(file, nullptr);
  const int threads = scanThreadsFor(processorsAvailable());
  if (scanSplitFor(file->size(), threads).threads < 2) {
    GTEST_SKIP() << "one CPU only: the log is not split";
  }
  const CallStats stats = scanCallersLogOnThreads(reader, threads);
  EXPECT_TRUE(stats == fuzz::scanBytes(log, 0));
  // Two scans that both counted nothing would also compare equal.
  EXPECT_GT(stats.totalCalls, 0);
}

}  // namespace
}  // namespace orb
