#include "files/replacement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

#include "memory_file_system.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using testing::PreparedPair;
using testing::preparedPair;

constexpr const char* kFirst = "MyStats.bbs";
constexpr const char* kSecond = "MyStats.ans";

struct PairCase {
  const char* what;
  bool firstExists;
  bool secondExists;
  std::optional<int> firstFails;  // its publish fails with this code
  std::optional<int> secondFails;
  bool secondReadOnly;                    // became read-only while the pair was written
  bool keepsNoEarlier;                    // the file system keeps no way back
  int code;                               // 0: the pair is put in place
  std::optional<std::string> firstAfter;  // nothing: no such file
  std::optional<std::string> secondAfter;
};

// The pair is all old or all new: a first file that was new goes again, one
// that replaced another gets it back; only where no way back could be kept
// does the first stay new, as a single file is replaced.
TEST(PublishInOrder, ThePairIsAllOldOrAllNew) {
  const PairCase cases[] = {
      {"both replaced", true, true, {}, {}, false, false, 0, "new 1", "new 2"},
      {"both new", false, false, {}, {}, false, false, 0, "new 1", "new 2"},
      {"second fails, first back", true, true, {}, 150, false, false, 150, "old 1", "old 2"},
      {"second fails, new first removed", false, true, {}, 101, false, false, 101, {}, "old 2"},
      {"both new, second fails", false, false, {}, 3, false, false, 3, {}, {}},
      {"first fails, nothing moves", true, true, 5, {}, false, false, 5, "old 1", "old 2"},
      {"second read-only", true, true, {}, {}, true, false, 5, "old 1", "old 2"},
      {"new first, second read-only", false, true, {}, {}, true, false, 5, {}, "old 2"},
      {"no way back kept", true, true, {}, 150, false, true, 150, "new 1", "old 2"},
      {"no way back needed for a new one", false, true, {}, 150, false, true, 150, {}, "old 2"},
  };
  for (const PairCase& c : cases) {
    MemoryFileSystem files;
    if (c.firstExists) files.files[kFirst] = "old 1";
    if (c.secondExists) files.files[kSecond] = "old 2";
    if (c.firstFails) files.failingPublish[kFirst] = *c.firstFails;
    if (c.secondFails) files.failingPublish[kSecond] = *c.secondFails;
    files.keepsNoEarlier = c.keepsNoEarlier;
    const PreparedPair pair = preparedPair(files, kFirst, kSecond);
    if (c.secondReadOnly) files.readOnly.insert(kSecond);
    const StepFailure failed = pair.publish(files);
    EXPECT_EQ(failed.code, c.code) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(failed.operation, "close") << c.what;
      EXPECT_EQ(failed.name, c.firstFails ? kFirst : kSecond) << c.what;
    }
    const auto fileOf = [&](const char* name) -> std::optional<std::string> {
      const auto found = files.files.find(name);
      if (found == files.files.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(fileOf(kFirst), c.firstAfter) << c.what;
    EXPECT_EQ(fileOf(kSecond), c.secondAfter) << c.what;
  }
}

TEST(PublishOne, AReadOnlyTargetFailsWith5BeforeAnythingMoves) {
  MemoryFileSystem files;
  files.files[kFirst] = "old";
  const std::unique_ptr<Replacement> file = files.createReplacement(kFirst);
  file->write("new");
  file->prepare();
  files.readOnly.insert(kFirst);
  const StepFailure failed = publishOne(*file);
  EXPECT_EQ(failed.code, 5);
  EXPECT_EQ(failed.name, kFirst);
  EXPECT_EQ(files.files[kFirst], "old");
}

// A file system whose rename replaces no file (DOS): each earlier file is
// moved aside first and goes at the end, or comes back; the pair is still
// all old or all new, and no file aside is left either way.
TEST(PublishInOrder, WithoutARenameOverAnEarlierFile) {
  const struct {
    const char* what;
    bool firstExists;
    std::optional<int> secondFails;
    std::optional<int> secondAsideFails;
    int code;
    std::optional<std::string> firstAfter;
  } cases[] = {
      {"both replaced", true, {}, {}, 0, "new 1"},
      {"second fails, first back", true, 150, {}, 150, "old 1"},
      {"second's earlier cannot move aside", true, {}, 5, 5, "old 1"},
      {"new first, second fails", false, 101, {}, 101, {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.renamesOver = false;
    if (c.firstExists) files.files[kFirst] = "old 1";
    files.files[kSecond] = "old 2";
    if (c.secondFails) files.failingPublish[kSecond] = *c.secondFails;
    if (c.secondAsideFails) files.failingAside[kSecond] = *c.secondAsideFails;
    {
      const PreparedPair pair = preparedPair(files, kFirst, kSecond);
      EXPECT_EQ(pair.publish(files).code, c.code) << c.what;
    }
    // Once the run's files are gone, nothing of theirs stays beside the pair.
    std::map<std::string, std::string, std::less<>> expected;
    if (c.firstAfter) expected[kFirst] = *c.firstAfter;
    expected[kSecond] = c.code == 0 ? "new 2" : "old 2";
    EXPECT_EQ(files.files, expected) << c.what;
  }
}

TEST(Commit, WithoutARenameOverAnEarlierFileLeavesNoFileAside) {
  MemoryFileSystem files;
  files.renamesOver = false;
  files.files[kFirst] = "old";
  const std::unique_ptr<Replacement> file = files.createReplacement(kFirst);
  file->write("new");
  file->commit();
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files[kFirst], "new");
}

// A disk that takes the writes as whole but holds them short or changed, as
// a full one under DOSBox does: the read back finds it before anything
// moves, and once the run's files are gone only the old pair is left.
TEST(ProveWritten, AFileTheDiskHoldsOtherThanWrittenIs101WithTheOldPairKept) {
  const struct {
    const char* what;
    bool renamesOver;
    std::optional<std::size_t> heldBytes;
    bool changed;
  } cases[] = {
      {"held short", true, 5, false},
      {"held empty", true, 0, false},
      {"a byte changed", true, {}, true},
      {"held short, no rename over a file", false, 5, false},
      {"a byte changed, no rename over a file", false, {}, true},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.renamesOver = c.renamesOver;
    files.readPiece = 4;  // the comparison runs over pieces
    files.files[kFirst] = "old 1";
    files.files[kSecond] = "old 2";
    if (c.heldBytes) files.storesShort[kSecond] = *c.heldBytes;
    if (c.changed) files.storesChanged.insert(kSecond);
    {
      const std::unique_ptr<Replacement> first = files.createReplacement(kFirst);
      const std::unique_ptr<Replacement> second = files.createReplacement(kSecond);
      first->write("new 1");
      second->write("the new second ");
      second->write("file");
      EXPECT_FALSE(proveWritten(*first)) << c.what;
      const StepFailure failed = proveWritten(*second);
      EXPECT_EQ(failed.code, 101) << c.what;
      EXPECT_EQ(failed.operation, "write") << c.what;
      EXPECT_EQ(failed.name, kSecond) << c.what;
    }
    const std::map<std::string, std::string, std::less<>> oldPair = {{kFirst, "old 1"},
                                                                     {kSecond, "old 2"}};
    EXPECT_EQ(files.files, oldPair) << c.what;
  }
}

TEST(Prepare, AFileReadBackShortEndsTheRunWith101) {
  MemoryFileSystem files;
  files.storesShort[kFirst] = 2;
  const std::unique_ptr<Replacement> file = files.createReplacement(kFirst);
  file->write("new");
  EXPECT_FAILS_WITH(file->prepare(), 101,
                    "Runtime error 101 at write MyStats.bbs: disk write error.");
}

TEST(BeginReplacement, AReadOnlyTargetFailsWith5AtCreate) {
  for (const bool renamesOver : {true, false}) {
    MemoryFileSystem files;
    files.renamesOver = renamesOver;
    files.files[kFirst] = "old";
    files.readOnly.insert(kFirst);
    EXPECT_FAILS_WITH(files.createReplacement(kFirst), 5,
                      "Runtime error 005 at create MyStats.bbs: file access denied.");
  }
}

}  // namespace
}  // namespace orb
