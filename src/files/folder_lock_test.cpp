#include "files/folder_lock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "memory_file_system.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using Files = std::map<std::string, std::string, std::less<>>;

constexpr const char* kLock = "C:\\BBS\\DISPLAY\\ORBSTATS.LCK";

TEST(FolderLock, IsOneShortNameInTheFolderOfTheFile) {
  const struct {
    const char* file;
    const char* lock;
  } cases[] = {
      {"C:\\BBS\\DISPLAY\\MYSTATS.BBS", kLock},
      {"C:\\BBS\\display\\sub\\S.bbs", "C:\\BBS\\display\\sub\\ORBSTATS.LCK"},
      {"/srv/bbs/display/MyStats.bbs", "/srv/bbs/display/ORBSTATS.LCK"},
      {"C:MYSTATS.BBS", "C:ORBSTATS.LCK"},
      {"MYSTATS.BBS", "ORBSTATS.LCK"},
  };
  for (const auto& c : cases) EXPECT_EQ(folderLockOf(c.file), c.lock) << c.file;
}

// A folder as a killed or cut run may leave it: temporary files of both
// forms, of this run's "process" (1) and of others, among the files of the BBS.
Files leftInFolder() {
  return {{"C:\\BBS\\DISPLAY\\MYSTATS.BBS", "old 1"},
          {"C:\\BBS\\DISPLAY\\MYSTATS.ANS", "old 2"},
          {"C:\\BBS\\DISPLAY\\ORB00042.TMP", "cut"},
          {"C:\\BBS\\DISPLAY\\orb99999.tmp", "cut"},
          {"C:\\BBS\\DISPLAY\\.OrbStats-4711-0.tmp", "killed"},
          {"C:\\BBS\\DISPLAY\\.OrbStats-1-0.tmp", "own"},
          {"C:\\BBS\\DISPLAY\\ORB0042.TMP", "not ours"},
          {"C:\\BBS\\DISPLAY\\MYSTATS.$BB", "finished"},
          {"C:\\BBS\\ORB00042.TMP", "another folder"}};
}

// Taken at once: its file stands while it is held, the leftovers of earlier
// runs go at once, and nothing of the lock stays once it is given up.
TEST(FolderLock, AFreeLockIsTakenAndTheLeftoversGo) {
  const struct {
    const char* what;
    bool lockFileLeft;  // a killed holder's file: it holds nothing
  } cases[] = {{"no lock file", false}, {"a killed holder's lock file", true}};
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.files = leftInFolder();
    if (c.lockFileLeft) files.files[kLock];
    {
      const FolderLock lock = holdFolderLock(files, kLock, [] { ADD_FAILURE() << "waited"; });
      EXPECT_TRUE(lock.held()) << c.what;
      Files expected = leftInFolder();
      for (const char* gone : {"ORB00042.TMP", "orb99999.tmp", ".OrbStats-4711-0.tmp"}) {
        expected.erase(std::string("C:\\BBS\\DISPLAY\\") + gone);
      }
      expected[kLock];
      EXPECT_EQ(files.files, expected) << c.what;
      EXPECT_EQ(files.pauses, 0u) << c.what;
    }
    EXPECT_FALSE(files.files.contains(kLock)) << c.what;
    EXPECT_TRUE(files.locksHeld.empty()) << c.what;
  }
}

// A second holder that gives the lock up after some pauses: the run says so
// once, touches nothing meanwhile, and takes the lock as soon as it is free.
TEST(FolderLock, ARunWaitsWhileASecondHolderHoldsIt) {
  for (const unsigned held : {1u, 7u, 2999u}) {
    MemoryFileSystem files;
    files.files = leftInFolder();
    files.files[kLock];
    files.otherHolder = kLock;
    files.otherHolderPauses = held;
    files.recordChanges = true;
    int said = 0;
    const FolderLock lock = holdFolderLock(files, kLock, [&] {
      ++said;
      EXPECT_EQ(files.pauses, 0u);
    });
    EXPECT_TRUE(lock.held()) << held;
    EXPECT_EQ(said, 1) << held;
    EXPECT_EQ(files.pauses, held) << held;
    EXPECT_EQ(files.lockTries, held + 1) << held;
    EXPECT_EQ(files.now, std::int64_t{held} * kFolderLockRetryMilliseconds) << held;
    // The first change is the other holder's file going; then this run's.
    ASSERT_GE(files.changes.size(), 2u) << held;
    Files released = leftInFolder();
    EXPECT_EQ(files.changes[0], released) << held;
    released[kLock];
    EXPECT_EQ(files.changes[1], released) << held;
  }
}

// Held for good (a run stopped, or a lock no run can take): past the wait the
// run ends with 5, the report naming the lock, and no earlier.
TEST(FolderLock, PastTheWaitTheRunEndsWithFiveNamingTheLock) {
  MemoryFileSystem files;
  files.files = leftInFolder();
  files.files[kLock];
  files.otherHolder = kLock;
  files.otherHolderPauses = MemoryFileSystem::kForGood;
  int said = 0;
  EXPECT_FAILS_WITH(
      (void)holdFolderLock(files, kLock, [&] { ++said; }), 5,
      "Runtime error 005 at lock C:\\BBS\\DISPLAY\\ORBSTATS.LCK: file access denied.");
  // Just short of the wait, the lock still comes in time.
  files.otherHolderPauses =
      static_cast<unsigned>(kFolderLockWaitMilliseconds / kFolderLockRetryMilliseconds);
  const FolderLock lock = holdFolderLock(files, kLock, [&] { ++said; });
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(said, 1);
  EXPECT_EQ(files.now, kFolderLockWaitMilliseconds);
}

// No lock where none can be made: the run goes on as before, and its creates
// report what is wrong. A lock file that cannot be held ends the run at once.
TEST(FolderLock, ALockNotMadeIsGoneWithoutAndOneRefusedEndsTheRun) {
  MemoryFileSystem files;
  files.files = leftInFolder();
  files.locksMade = false;
  const FolderLock lock = holdFolderLock(files, kLock, [] { ADD_FAILURE() << "waited"; });
  EXPECT_FALSE(lock.held());
  EXPECT_EQ(files.files, leftInFolder());
  EXPECT_EQ(files.pauses, 0u);

  class Refusing : public MemoryFileSystem {
   public:
    LockTry tryLock(std::string_view) override { return LockTry::kRefused; }
  } refusing;
  EXPECT_FAILS_WITH(
      (void)holdFolderLock(refusing, kLock, [] {}), 5,
      "Runtime error 005 at lock C:\\BBS\\DISPLAY\\ORBSTATS.LCK: file access denied.");
}

}  // namespace
}  // namespace orb
