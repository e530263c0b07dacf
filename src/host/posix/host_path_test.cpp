#include "host/host_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/posix/drive_directories.h"

namespace orb {
namespace {

// NOLINTBEGIN(concurrency-mt-unsafe): a test runs alone; no thread reads the environment meanwhile
class HostPath : public ::testing::Test {
 protected:
  void SetUp() override {
    // A drive mapped in the environment of the test run is not the test's.
    if (const char* mapped = std::getenv("ORBSTATS_DRIVE_C")) savedDrive_ = mapped;
    ::unsetenv("ORBSTATS_DRIVE_C");
    char pattern[] = "/tmp/orbstats-path-XXXXXX";
    root_ = ::mkdtemp(pattern);
    std::filesystem::create_directories(root_ + "/BBS/MWORK");
    std::filesystem::create_directories(root_ + "/BBS/display");
    std::ofstream(root_ + "/BBS/MWORK/CALLERS.LOG") << "x";
    std::ofstream(root_ + "/BBS/MWORK/Callers.Log") << "y";
    std::ofstream(root_ + "/BBS/MWORK/callers.log2") << "z";
  }
  void TearDown() override {
    std::filesystem::remove_all(root_);
    if (savedDrive_) {
      ::setenv("ORBSTATS_DRIVE_C", savedDrive_->c_str(), 1);
    } else {
      ::unsetenv("ORBSTATS_DRIVE_C");
    }
  }
  std::string root_;
  std::optional<std::string> savedDrive_;
};
// NOLINTEND(concurrency-mt-unsafe)

TEST_F(HostPath, FindsComponentsWhateverTheirCase) {
  EXPECT_EQ(hostPathFor(root_ + "\\bbs\\mwork\\callers.log"), root_ + "/BBS/MWORK/CALLERS.LOG");
  // The exact name wins over an earlier case-insensitive match.
  EXPECT_EQ(hostPathFor(root_ + "/bbs/mwork/Callers.Log"), root_ + "/BBS/MWORK/Callers.Log");
}

TEST_F(HostPath, DriveEmptyComponentsAndNewNames) {
  EXPECT_EQ(hostPathFor("C:" + root_ + "\\\\BBS\\\\display\\MyStats.bbs"),
            root_ + "/BBS/display/MyStats.bbs");
  EXPECT_EQ(hostPathFor(root_ + "/BBS/nowhere/x"), root_ + "/BBS/nowhere/x");
}

TEST_F(HostPath, AMappedDriveStartsAtItsHostDirectory) {
  const std::string drive = root_ + "/dos/c";
  std::filesystem::create_directories(drive + "/TRIBBS/MWORK");
  std::ofstream(drive + "/TRIBBS/MWORK/CALLERS.LOG") << "x";
  struct Case {
    const char* mapping;
    std::string dosName;
    std::string hostPath;
  } cases[] = {
      {"", "C:\\TRIBBS\\mwork\\callers.log", drive + "/TRIBBS/MWORK/CALLERS.LOG"},
      {"", "c:\\tribbs\\display\\MyStats.bbs", drive + "/TRIBBS/display/MyStats.bbs"},
      {"", "C:TRIBBS", drive + "/TRIBBS"},  // no current directory on a mapped drive
      {"", "C:\\", drive},
      {"/", "C:\\\\TRIBBS\\", drive + "/TRIBBS"},  // a mapping may end with a slash
      {"", "D:\\TRIBBS", "/TRIBBS"},               // D: is not mapped: dropped as before
      {"", "\\TRIBBS", "/TRIBBS"},
  };
  // NOLINTBEGIN(concurrency-mt-unsafe): a test runs alone; no thread reads the environment
  // meanwhile
  for (const Case& c : cases) {
    ::setenv("ORBSTATS_DRIVE_C", (drive + c.mapping).c_str(), 1);
    EXPECT_EQ(hostPathFor(c.dosName), c.hostPath) << c.dosName << " with a mapping " << c.mapping;
  }
  // Set but empty is not set.
  ::setenv("ORBSTATS_DRIVE_C", "", 1);
  EXPECT_EQ(hostPathFor("C:" + root_ + "\\bbs"), root_ + "/BBS");
  EXPECT_EQ(driveDirectoryFor('c'), "");
  ::setenv("ORBSTATS_DRIVE_C", drive.c_str(), 1);
  // NOLINTEND(concurrency-mt-unsafe)
  EXPECT_EQ(driveDirectoryFor('c'), drive);
  EXPECT_EQ(driveDirectoryFor('C'), drive);
}

TEST_F(HostPath, RelativeNamesStartInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  EXPECT_EQ(hostPathFor("bbs\\MWork\\CALLERS.log"), "BBS/MWORK/CALLERS.LOG");
  EXPECT_EQ(hostPathFor("c:bbs"), "BBS");
  EXPECT_EQ(hostPathFor("orbstats.cfg"), "orbstats.cfg");
  EXPECT_EQ(hostPathFor(""), "");
  std::filesystem::current_path(previous);
}

TEST(HostDirectory, OfAPath) {
  EXPECT_EQ(hostDirectoryOf("a/b/c"), "a/b");
  EXPECT_EQ(hostDirectoryOf("/c"), "/");
  EXPECT_EQ(hostDirectoryOf("c"), ".");
}

}  // namespace
}  // namespace orb
