#include "files/temporary_file_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace orb {
namespace {

TEST(TemporaryFiles, NamesCarryTheProcess) {
  EXPECT_EQ(temporaryFileName(4711, 3), ".OrbStats-4711-3.tmp");
  EXPECT_EQ(processOfTemporaryFile(".OrbStats-4711-3.tmp"), 4711u);
  for (const char* other : {".OrbStats-4711.tmp", ".OrbStats--3.tmp", ".OrbStats-47x-3.tmp",
                            ".OrbStats-4711-3.tmpx", "OrbStats-4711-3.tmp", "notes.tmp"}) {
    EXPECT_EQ(processOfTemporaryFile(other), 0u) << other;
  }
}

// Where names are DOS's: 8.3, no process, the number kept to five digits.
TEST(TemporaryFiles, ShortNamesAreEightDotThreeAndKnownInAnyCase) {
  EXPECT_EQ(shortTemporaryFileName(0), "ORB00000.TMP");
  EXPECT_EQ(shortTemporaryFileName(42), "ORB00042.TMP");
  EXPECT_EQ(shortTemporaryFileName(99999), "ORB99999.TMP");
  EXPECT_EQ(shortTemporaryFileName(100042), "ORB00042.TMP");
  for (const char* ours : {"ORB00042.TMP", "orb12345.tmp", "Orb99999.Tmp"}) {
    EXPECT_TRUE(isShortTemporaryFileName(ours)) << ours;
  }
  for (const char* other : {"ORB0042.TMP", "ORB000042.TMP", "ORB0004X.TMP", "ORB00042.TMX",
                            "ORB00042TMP", "XRB00042.TMP", "MYSTATS.$BB", ".OrbStats-1-2.tmp"}) {
    EXPECT_FALSE(isShortTemporaryFileName(other)) << other;
  }
}

// A directory of plain files of given ages (a negative age: no plain file).
class Directory : public TemporaryFileQuestions {
 public:
  std::map<std::string, std::int64_t> files;
  std::set<std::uint64_t> running{1, 7};
  std::vector<std::string> removed;

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    for (const auto& [name, age] : files) names.push_back(name);
    return names;
  }
  std::optional<std::int64_t> ageOfPlainFile(const std::string& name) override {
    const std::int64_t age = files.at(name);
    if (age < 0) return std::nullopt;
    return age;
  }
  bool processRunning(std::uint64_t id) override { return running.count(id) > 0; }
  std::uint64_t ownProcess() override { return 7; }
  void remove(const std::string& name) override { removed.push_back(name); }
};

TEST(TemporaryFiles, OnlyThoseOfGoneProcessesOlderThanAnHourAreStale) {
  Directory directory;
  directory.files = {
      {".OrbStats-9-0.tmp", 3 * 3600},  // stale
      {".OrbStats-9-1.tmp", 3601},      // stale
      {".OrbStats-9-2.tmp", 3600},      // an hour to the second: still being written, maybe
      {".OrbStats-9-3.tmp", -1},        // a directory or a link
      {".OrbStats-1-0.tmp", 3 * 3600},  // its process still runs
      {".OrbStats-7-0.tmp", 3 * 3600},  // this process's own
      {"MyStats.bbs", 3 * 3600},
  };
  removeStaleTemporaryFiles(directory);
  EXPECT_EQ(directory.removed,
            (std::vector<std::string>{".OrbStats-9-0.tmp", ".OrbStats-9-1.tmp"}));
}

// The holder of the directory's lock: every temporary file of ours goes at
// once, whatever its age or process, but this process's own.
TEST(TemporaryFiles, UnderTheLockEveryLeftOneGoes) {
  Directory directory;
  directory.files = {
      {".OrbStats-9-0.tmp", 1},         // a second old, its process gone
      {".OrbStats-1-0.tmp", 3 * 3600},  // its process still runs (an id reused)
      {".OrbStats-7-0.tmp", 1},         // this process's own
      {"ORB00042.TMP", 1},
      {"orb00043.tmp", 1},
      {"ORB0044.TMP", 1},
      {"MyStats.bbs", 1},
      {"MYSTATS.~BB", 1},
  };
  removeLeftTemporaryFiles(directory);
  EXPECT_EQ(directory.removed, (std::vector<std::string>{".OrbStats-1-0.tmp", ".OrbStats-9-0.tmp",
                                                         "ORB00042.TMP", "orb00043.tmp"}));
}

}  // namespace
}  // namespace orb
