#include "files/claims.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using testing::PreparedPair;
using testing::preparedPair;

constexpr const char* kFirst = "MyStats.bbs";
constexpr const char* kSecond = "MyStats.ans";
constexpr unsigned kForGood = MemoryFileSystem::kHeldForGood;

// The tries that a minute of waits leaves room for: the first at once, then
// after waits of 10, 20, ... 640 ms, then of a second, the last one cut short.
constexpr unsigned kTries = 1 + 7 + 59;

struct ReaderCase {
  const char* what;
  bool renamesOver;    // false: as on DOS, the earlier file moved aside
  unsigned firstHeld;  // claims of the earlier file the reader refuses
  unsigned secondHeld;
  int code;  // 0: the pair is put in place
  const char* failedName;
  std::int64_t paused;  // milliseconds waited in all
};

std::optional<std::string> fileOf(const MemoryFileSystem& files, const char* name) {
  const auto found = files.files.find(name);
  if (found == files.files.end()) return std::nullopt;
  return found->second;
}

// A BBS that shows a bulletin holds it open for a while: the run waits for
// it, and puts the pair in place once it is closed, or, the reader still
// there after a minute, fails with 5 naming it and leaves the old pair and
// nothing else, every claim let go.
TEST(ClaimTogether, APairWaitsForItsReaderUpToAMinute) {
  const ReaderCase cases[] = {
      {"no reader", true, 0, 0, 0, nullptr, 0},
      {"first held for one try", true, 1, 0, 0, nullptr, 10},
      {"second held for three", true, 0, 3, 0, nullptr, 10 + 20 + 40},
      {"first held for two tries, then the second for four", true, 2, 4, 0, nullptr, 630},
      {"second held but for the last try", true, 0, kTries - 1, 0, nullptr, 60'000},
      {"second held for every try", true, 0, kTries, 5, kSecond, 60'000},
      {"first held for good", true, kForGood, 0, 5, kFirst, 60'000},
      {"both held for good", true, kForGood, kForGood, 5, kFirst, 60'000},
      {"renames over nothing, first held for five", false, 5, 0, 0, nullptr, 310},
      {"renames over nothing, second held for good", false, 0, kForGood, 5, kSecond, 60'000},
  };
  for (const ReaderCase& c : cases) {
    MemoryFileSystem files;
    files.renamesOver = c.renamesOver;
    files.files[kFirst] = "old 1";
    files.files[kSecond] = "old 2";
    StepFailure failed;
    {
      const PreparedPair pair = preparedPair(files, kFirst, kSecond);
      if (c.firstHeld > 0) files.heldOpen[kFirst] = c.firstHeld;
      if (c.secondHeld > 0) files.heldOpen[kSecond] = c.secondHeld;
      failed = pair.publish(files);
      EXPECT_TRUE(files.claimed.empty()) << c.what;
    }  // a failed run's end removes what its replacements left
    EXPECT_EQ(failed.code, c.code) << c.what;
    EXPECT_EQ(files.now, c.paused) << c.what;
    EXPECT_FALSE(files.pausedWhileClaiming) << c.what;
    if (c.code != 0) {
      EXPECT_TRUE(failed.inUse) << c.what;
      EXPECT_EQ(failed.operation, "close") << c.what;
      EXPECT_EQ(failed.name, c.failedName) << c.what;
      EXPECT_EQ(fileOf(files, kFirst), "old 1") << c.what;
      EXPECT_EQ(fileOf(files, kSecond), "old 2") << c.what;
    } else {
      EXPECT_EQ(fileOf(files, kFirst), "new 1") << c.what;
      EXPECT_EQ(fileOf(files, kSecond), "new 2") << c.what;
    }
    // Nothing beside the pair: no temporary, finished or aside file.
    EXPECT_EQ(files.files.size(), 2U) << c.what;
  }
}

// Only a file in use is waited for: a target made read-only meanwhile fails
// at once, and the pair stays old.
TEST(ClaimTogether, AReadOnlyTargetIsNotWaitedFor) {
  MemoryFileSystem files;
  files.files[kFirst] = "old 1";
  files.files[kSecond] = "old 2";
  const std::unique_ptr<Replacement> first = files.createReplacement(kFirst);
  const std::unique_ptr<Replacement> second = files.createReplacement(kSecond);
  first->prepare();
  second->prepare();
  files.readOnly.insert(kSecond);
  files.heldOpen[kFirst] = 1;
  Replacement* const pair[] = {first.get(), second.get()};
  const StepFailure failed = files.publishTogether(pair);
  EXPECT_EQ(failed.code, 5);
  EXPECT_FALSE(failed.inUse);
  EXPECT_EQ(files.now, 10);  // for the reader of the first alone
  EXPECT_EQ(fileOf(files, kFirst), "old 1");
  EXPECT_EQ(fileOf(files, kSecond), "old 2");
}

// The waits grow from 10 ms, doubling, to a second, and stop at a minute:
// a reader that lets go after N tries has made the run wait this long.
TEST(ClaimTogether, TheWaitsGrowToASecond) {
  const struct {
    unsigned tries;
    std::int64_t waited;
    unsigned pauses;
  } cases[] = {
      {1, 10, 1},
      {2, 30, 2},
      {3, 70, 3},
      {7, 1270, 7},
      {8, 2270, 8},
      {9, 3270, 9},
      {kTries - 1, 60'000, kTries - 1},
      {kForGood, 60'000, kTries - 1},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.files[kFirst] = "old";
    const std::unique_ptr<Replacement> file = files.createReplacement(kFirst);
    file->prepare();
    files.heldOpen[kFirst] = c.tries;
    Replacement* const one[] = {file.get()};
    const StepFailure failed = files.publishTogether(one);
    EXPECT_EQ(failed.code != 0, c.tries == kForGood) << c.tries;
    EXPECT_EQ(files.now, c.waited) << c.tries;
    EXPECT_EQ(files.pauses, c.pauses) << c.tries;
  }
}

}  // namespace
}  // namespace orb
