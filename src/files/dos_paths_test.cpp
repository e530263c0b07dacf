#include "files/dos_paths.h"

#include <gtest/gtest.h>

namespace orb {
namespace {

TEST(DosPaths, DirectoryOfAPath) {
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

}  // namespace
}  // namespace orb
