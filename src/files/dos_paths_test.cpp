/*
 * Checks the DOS path rules by tables of spellings and expected results, with no file system
 * behind them. The cases lean on the edges: roots, bare drives, mixed or repeated separators, and
 * names that differ only in case.
 */
#include "files/dos_paths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orb {
namespace {

TEST(DosPaths, DirectoryOfAPath) {
  // The slash found last decides, so either kind is kept as spelt. "C:\x" and "C:x" must stay
  // apart, the one in the root, the other in the drive's current directory.
  const struct {
    const char* path;
    const char* directory;
  } cases[] = {
      {"C:\\TRIBBS\\display\\MyStats.bbs", "C:\\TRIBBS\\display"},
      {"C:/TRIBBS/x", "C:/TRIBBS"},
      {"C:\\x", "C:\\"},
      {"C:/x", "C:/"},
      {"C:x", "C:"},
      {"\\x", "\\"},
      {"display\\x", "display"},
      {"x", "."},
      {"\\\\?\\C:\\a\\x", "\\\\?\\C:\\a"},
  };
  for (const auto& c : cases) EXPECT_EQ(dosDirectoryOf(c.path), c.directory) << c.path;
}

// Each directory that dosDirectoryOf gives, with a name in it again.
TEST(DosPaths, ANameInADirectory) {
  // The joining separator is a backslash even after a directory spelt with slashes, and none is
  // added after "C:", which would turn the current directory into the root.
  const struct {
    const char* directory;
    const char* path;
  } cases[] = {
      {"C:\\TRIBBS\\display", "C:\\TRIBBS\\display\\ORBSTATS.LCK"},
      {"C:/TRIBBS", "C:/TRIBBS\\ORBSTATS.LCK"},
      {"C:\\", "C:\\ORBSTATS.LCK"},
      {"C:/", "C:/ORBSTATS.LCK"},
      {"C:", "C:ORBSTATS.LCK"},
      {"\\", "\\ORBSTATS.LCK"},
      {".", "ORBSTATS.LCK"},
      {"", "ORBSTATS.LCK"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dosPathIn(c.directory, "ORBSTATS.LCK"), c.path) << c.directory;
}

TEST(DosPaths, DriveVariableNamesTheLetterInCapitals) {
  EXPECT_EQ(driveVariableName('C'), "ORBSTATS_DRIVE_C");
  EXPECT_EQ(driveVariableName('c'), "ORBSTATS_DRIVE_C");
  EXPECT_EQ(driveVariableName('z'), "ORBSTATS_DRIVE_Z");
}

TEST(DosPaths, ANameSplitIntoDriveRootAndComponents) {
  // Runs of separators make no empty components, and one at the end adds nothing. A colon marks a
  // drive only as the second character after a letter, so "1:X" and the "C:" in "TRIBBS\C:" are
  // plain components.
  const struct {
    std::string_view name;
    char drive;
    bool rooted;
    std::vector<std::string_view> components;
  } cases[] = {
      {"", '\0', false, {}},
      {"CALLERS.LOG", '\0', false, {"CALLERS.LOG"}},
      {"C:\\TRIBBS\\MWORK", 'C', true, {"TRIBBS", "MWORK"}},
      {"c:TRIBBS", 'c', false, {"TRIBBS"}},
      {"C:", 'C', false, {}},
      {"\\\\A//B\\", '\0', true, {"A", "B"}},
      {"/srv/bbs", '\0', true, {"srv", "bbs"}},
      {"1:X", '\0', false, {"1:X"}},
      {"TRIBBS\\C:", '\0', false, {"TRIBBS", "C:"}},
  };
  for (const auto& c : cases) {
    const DosNameParts parts = dosNameParts(c.name);
    EXPECT_EQ(parts.drive, c.drive) << c.name;
    EXPECT_EQ(parts.rooted, c.rooted) << c.name;
    EXPECT_EQ(parts.components, c.components) << c.name;
  }
}

TEST(DosPaths, CaseBlindMatchTakesTheFirstCaseVariantInByteOrder) {
  // "MWork" wins over "mwork" in either order of listing, as 'M' (0x4D) sorts before 'm' (0x6D).
  // Length must agree too: "MWORKS" and "MWOR" do not match "mwork", which then stays as spelt.
  const struct {
    std::string_view name;
    std::vector<std::string_view> entries;
    std::string chosen;
  } cases[] = {
      {"MWORK", {"mwork", "MWork", "other"}, "MWork"},
      {"MWORK", {"MWork", "mwork"}, "MWork"},
      {"mwork", {"MWORKS", "MWOR", "work"}, "mwork"},
      {"Stats.BBS", {"STATS.BBS", "stats.bbs"}, "STATS.BBS"},
      {"A\x84", {"a\x84", "A\x94"}, "a\x84"},
      {"DISPLAY", {}, "DISPLAY"},
  };
  for (const auto& c : cases) {
    CaseBlindMatch match(c.name);
    for (const std::string_view entry : c.entries) match.consider(entry);
    EXPECT_EQ(match.chosen(), c.chosen) << c.name;
  }
}

}  // namespace
}  // namespace orb
