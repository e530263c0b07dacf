#include "files/interrupted_replacement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "files/folder_lock.h"
#include "files/replacement.h"
#include "memory_file_system.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using Files = std::map<std::string, std::string, std::less<>>;

constexpr const char* kFirst = "MyStats.bbs";
constexpr const char* kSecond = "MyStats.ans";
constexpr const char* kLock = "ORBSTATS.LCK";

// A run takes the folder's lock before it replaces anything there.
FolderLock lockFolder(MemoryFileSystem& files) {
  FolderLock lock = holdFolderLock(files, folderLockOf(kFirst), [] { ADD_FAILURE() << "waited"; });
  EXPECT_TRUE(lock.held());
  return lock;
}

TEST(InterruptedReplacementNames, AreShortDistinctAndFollowFromTheTargetAlone) {
  const struct {
    const char* target;
    const char* finished;
    const char* aside;
  } cases[] = {
      {"MYSTATS.BBS", "MYSTATS.$BB", "MYSTATS.~BB"},
      {"MYSTATS.ANS", "MYSTATS.$AN", "MYSTATS.~AN"},
      {"C:\\BBS\\DISPLAY\\S.ANS", "C:\\BBS\\DISPLAY\\S.$AN", "C:\\BBS\\DISPLAY\\S.~AN"},
      {"C:\\BBS.1\\STATS", "C:\\BBS.1\\STATS.$", "C:\\BBS.1\\STATS.~"},
      {"A.B", "A.$B", "A.~B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(finishedNameOf(c.target), c.finished) << c.target;
    EXPECT_EQ(asideNameOf(c.target), c.aside) << c.target;
  }
}

// The pair's run as the display files make it: each file written in two
// pieces and prepared, then both put in place.
void replacePair(MemoryFileSystem& files) {
  const std::unique_ptr<Replacement> first = files.createReplacement(kFirst);
  first->write("new");
  first->write(" 1");
  first->prepare();
  const std::unique_ptr<Replacement> second = files.createReplacement(kSecond);
  second->write("new");
  second->write(" 2");
  second->prepare();
  Replacement* const pair[] = {first.get(), second.get()};
  EXPECT_FALSE(files.publishTogether(pair));
}

// Where `target` has its bulletin on the disk: its own name, else the
// finished or the aside file; nothing when none of them is complete.
std::optional<std::string> bulletinOf(const Files& files, const std::string& target,
                                      const std::string& number) {
  for (const std::string& name : {target, finishedNameOf(target), asideNameOf(target)}) {
    const auto found = files.find(name);
    if (found != files.end() &&
        (found->second == "old " + number || found->second == "new " + number)) {
      return found->second;
    }
  }
  return std::nullopt;
}

// A run cut after each change it makes to the disk (power gone, or killed),
// then the next run: at every cut each target's bulletin is on the disk, the
// next run's recovery puts it under the target's name, and that run leaves
// the pair all new with nothing beside it.
TEST(InterruptedReplacement, ACutAfterEveryStepIsRecoveredByTheNextRun) {
  const struct {
    const char* what;
    bool firstExists;
  } starts[] = {{"both replaced", true}, {"first new", false}};
  for (const auto& start : starts) {
    Files before;
    if (start.firstExists) before[kFirst] = "old 1";
    before[kSecond] = "old 2";
    MemoryFileSystem cut;
    cut.renamesOver = false;
    cut.files = before;
    cut.recordChanges = true;
    replacePair(cut);
    ASSERT_GE(cut.changes.size(), 12u) << start.what;
    EXPECT_EQ(cut.changes.back(), (Files{{kFirst, "new 1"}, {kSecond, "new 2"}})) << start.what;
    cut.changes.insert(cut.changes.begin(), before);
    for (std::size_t step = 0; step < cut.changes.size(); ++step) {
      const std::string at = std::string(start.what) + ", cut after change " + std::to_string(step);
      const Files& left = cut.changes[step];
      if (start.firstExists) {
        EXPECT_TRUE(bulletinOf(left, kFirst, "1")) << at;
      }
      EXPECT_TRUE(bulletinOf(left, kSecond, "2")) << at;
      MemoryFileSystem next;
      next.renamesOver = false;
      next.files = left;
      next.temporariesMade = 100;  // the next run's names are its own
      {
        const FolderLock lock = lockFolder(next);
        const std::unique_ptr<Replacement> first = next.createReplacement(kFirst);
        const std::unique_ptr<Replacement> second = next.createReplacement(kSecond);
        // Recovered: the target's own name holds a bulletin, old or new, and
        // beside it only this run's two files and its lock.
        if (start.firstExists || left.contains(kFirst)) {
          EXPECT_EQ(next.files[kFirst], *bulletinOf(left, kFirst, "1")) << at;
        }
        EXPECT_EQ(next.files[kSecond], *bulletinOf(left, kSecond, "2")) << at;
        EXPECT_EQ(next.files.size(), (next.files.contains(kFirst) ? 5u : 4u)) << at;
      }
      {
        const FolderLock lock = lockFolder(next);
        replacePair(next);
      }
      EXPECT_EQ(next.files, (Files{{kFirst, "new 1"}, {kSecond, "new 2"}})) << at;
    }
  }
}

// Files as a cut run left them: the recovery's cases one by one.
TEST(InterruptedReplacement, PutsABulletinBackUnderTheTarget) {
  const std::string finished = finishedNameOf(kFirst);
  const std::string aside = asideNameOf(kFirst);
  const struct {
    const char* what;
    Files left;
    Files recovered;
  } cases[] = {
      {"finished file, no target", {{finished, "new"}, {aside, "old"}}, {{kFirst, "new"}}},
      {"aside file, no target", {{aside, "old"}, {"ORB00007.TMP", "ne"}}, {{kFirst, "old"}}},
      {"target kept, leftovers go", {{kFirst, "old"}, {finished, "new"}}, {{kFirst, "old"}}},
      {"new target, aside goes", {{kFirst, "new"}, {aside, "old"}}, {{kFirst, "new"}}},
      {"nothing at all", {}, {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.renamesOver = false;
    files.files = c.left;
    {
      const FolderLock lock = lockFolder(files);
      const std::unique_ptr<Replacement> replacement = files.createReplacement(kFirst);
      Files expected = c.recovered;
      expected["ORB00001.TMP"];
      expected[kLock];
      EXPECT_EQ(files.files, expected) << c.what;
    }
    EXPECT_EQ(files.files, c.recovered) << c.what;
  }
}

// Files on a disk whose renames and removals of some names are refused.
class RefusingDirectory : public InterruptedReplacementQuestions {
 public:
  Files files;
  std::map<std::string, int> refused;

  bool exists(const std::string& name) override { return files.contains(name); }
  int rename(const std::string& from, const std::string& to) override {
    if (refused.contains(from)) return refused.at(from);
    auto file = files.extract(from);
    file.key() = to;
    files.insert(std::move(file));
    return 0;
  }
  int remove(const std::string& name) override {
    if (refused.contains(name)) return refused.at(name);
    files.erase(name);
    return 0;
  }
};

// A leftover that cannot be put back or removed would stop the
// replacement's own renames: the replacement fails at once, as its create.
TEST(InterruptedReplacement, ALeftoverThatStaysFailsTheCreate) {
  const std::string finished = finishedNameOf(kFirst);
  const std::string aside = asideNameOf(kFirst);
  const struct {
    const char* what;
    Files left;
    std::map<std::string, int> refused;
    int code;
    Files after;
  } cases[] = {
      {"finished file stays, the aside one back",
       {{finished, "new"}, {aside, "old"}},
       {{finished, 150}},
       150,
       {{kFirst, "old"}, {finished, "new"}}},
      {"a leftover beside the target",
       {{kFirst, "new"}, {aside, "old"}},
       {{aside, 5}},
       5,
       {{kFirst, "new"}, {aside, "old"}}},
      {"neither moves",
       {{finished, "new"}, {aside, "old"}},
       {{finished, 5}, {aside, 150}},
       150,
       {{finished, "new"}, {aside, "old"}}},
      {"the finished file refused, no aside one",
       {{finished, "new"}},
       {{finished, 5}},
       5,
       {{finished, "new"}}},
  };
  for (const auto& c : cases) {
    RefusingDirectory directory;
    directory.files = c.left;
    directory.refused = c.refused;
    const StepFailure failed = recoverInterruptedReplacement(directory, kFirst, "C:\\MyStats.bbs");
    EXPECT_EQ(failed.code, c.code) << c.what;
    EXPECT_EQ(failed.operation, "create") << c.what;
    EXPECT_EQ(failed.name, "C:\\MyStats.bbs") << c.what;
    EXPECT_EQ(directory.files, c.after) << c.what;
  }
  MemoryFileSystem files;
  files.renamesOver = false;
  files.files = {{kFirst, "new"}, {aside, "old"}};
  files.failingRecovery[aside] = 5;
  EXPECT_EXIT(files.createReplacement(kFirst), ::testing::ExitedWithCode(5),
              "create MyStats\\.bbs");
}

}  // namespace
}  // namespace orb
