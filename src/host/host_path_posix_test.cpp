/*
 * Checks the name mapping against a real directory tree, built afresh for each HostPath test and
 * removed after it. The tree holds names that differ only in case, so both the exact match and the
 * fallback are exercised. The HostDirectory test works on strings alone.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/host_path.h"

namespace orb {
namespace {

class HostPath : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/orbstats-path-XXXXXX";
    root_ = ::mkdtemp(pattern);
    std::filesystem::create_directories(root_ + "/BBS/MWORK");
    std::filesystem::create_directories(root_ + "/BBS/display");
    std::ofstream(root_ + "/BBS/MWORK/CALLERS.LOG") << "x";
    std::ofstream(root_ + "/BBS/MWORK/Callers.Log") << "y";
    // One character longer than the name looked up, so a match on the prefix alone would show.
    std::ofstream(root_ + "/BBS/MWORK/callers.log2") << "z";
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::string root_;
};

TEST_F(HostPath, FindsComponentsWhateverTheirCase) {
  EXPECT_EQ(hostPathFor(root_ + "\\bbs\\mwork\\callers.log"), root_ + "/BBS/MWORK/CALLERS.LOG");
  // The exact name wins over an earlier case-insensitive match.
  EXPECT_EQ(hostPathFor(root_ + "/bbs/mwork/Callers.Log"), root_ + "/BBS/MWORK/Callers.Log");
}

TEST_F(HostPath, DriveEmptyComponentsAndNewNames) {
  // The drive and the doubled separators vanish, while MyStats.bbs, which matches no entry, keeps
  // its spelling.
  EXPECT_EQ(hostPathFor("C:" + root_ + "\\\\BBS\\\\display\\MyStats.bbs"),
            root_ + "/BBS/display/MyStats.bbs");
  EXPECT_EQ(hostPathFor(root_ + "/BBS/nowhere/x"), root_ + "/BBS/nowhere/x");
}

TEST_F(HostPath, RelativeNamesStartInTheCurrentDirectory) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(root_);
  EXPECT_EQ(hostPathFor("bbs\\MWork\\CALLERS.log"), "BBS/MWORK/CALLERS.LOG");
  EXPECT_EQ(hostPathFor("c:bbs"), "BBS");
  EXPECT_EQ(hostPathFor("orbstats.cfg"), "orbstats.cfg");
  EXPECT_EQ(hostPathFor(""), "");
  // The current directory belongs to the whole process, so it is put back before TearDown removes
  // root_; a failed EXPECT does not return early and skip this.
  std::filesystem::current_path(previous);
}

TEST(HostDirectory, OfAPath) {
  EXPECT_EQ(hostDirectoryOf("a/b/c"), "a/b");
  EXPECT_EQ(hostDirectoryOf("/c"), "/");
  EXPECT_EQ(hostDirectoryOf("c"), ".");
}

}  // namespace
}  // namespace orb
