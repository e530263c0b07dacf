/*
 * Checks which sources opened through hostFileSystem() can also be read at offsets: a regular file
 * gives a RandomAccessSource beside its sequential next(), a FIFO gives nullptr. The fixture gives
 * each test its own temporary directory.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "failure/failure.h"
#include "host/host_file_system.h"

namespace orb {
namespace {

class RandomAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/orbstats-random-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(RandomAccess, ARegularFileIsReadAtAnyOffset) {
  std::string bytes;
  // Byte n is 'a' + n % 26: the read at 123457 = 26 * 4748 + 9 must start with 'j'.
  for (int i = 0; i < 300000; ++i) bytes += static_cast<char>('a' + i % 26);
  // The temporary stream closes at the end of the statement, so every byte is written before the
  // file is opened.
  std::ofstream(root_ + "/callers.log", std::ios::binary) << bytes;
  const std::unique_ptr<ByteSource> source =
      hostFileSystem().openForReading(root_ + "/callers.log");
  const RandomAccessSource* file = source->randomAccess();
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->size(), bytes.size());
  struct Case {
    std::uint64_t offset;
    std::size_t count;
    std::size_t read;
  } cases[] = {{0, 10, 10},
               {123457, 70000, 70000},
               {bytes.size() - 5, 10, 5},
               {bytes.size(), 10, 0},
               {bytes.size() + 100, 10, 0}};
  for (const Case& c : cases) {
    std::string into(c.count, '\0');
    ASSERT_EQ(file->readAt(c.offset, into.data(), c.count), c.read) << c.offset;
    // substr throws when it starts past the end, so offset 300100 is clamped to 300000, which
    // gives an empty string.
    EXPECT_EQ(into.substr(0, c.read),
              bytes.substr(std::min<std::size_t>(c.offset, bytes.size()), c.read));
  }
  // Reading at an offset leaves the front-to-back reading where it was.
  EXPECT_EQ(source->next().substr(0, 5), "abcde");
}

TEST_F(RandomAccess, APipeIsReadFrontToBackOnly) {
  const std::string fifo = root_ + "/callers.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // Opened for writing too, so that opening it for reading does not wait.
  const int keepOpen = ::open(fifo.c_str(), O_RDWR);
  ASSERT_GE(keepOpen, 0);
  const std::unique_ptr<ByteSource> source = hostFileSystem().openForReading(fifo);
  EXPECT_EQ(source->randomAccess(), nullptr);
  ::close(keepOpen);
}

}  // namespace
}  // namespace orb
