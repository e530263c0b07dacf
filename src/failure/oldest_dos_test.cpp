#include "failure/oldest_dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace orb {
namespace {

TEST(OldestDos, ThreePointThirtyAndLaterRun) {
  const struct {
    unsigned major, minor;
    bool tooOld;
  } cases[] = {
      {2, 11, true},  {3, 0, true},  {3, 20, true},  {3, 30, false},
      {3, 31, false}, {4, 0, false}, {6, 22, false}, {7, 10, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dosTooOld(c.major, c.minor), c.tooOld) << c.major << "." << c.minor;
  }
}

// Written before the console is set up, byte for byte: each a line of
// printable ASCII that ends in CR LF, and the run then ends with 1.
TEST(OldestDos, TooOldLinesAreWholeLinesAndEndWithOne) {
  const struct {
    std::string_view text;
    int exitCode;
  } cases[] = {{kDosTooOldText, kDosTooOldExitCode}, {kNot386Text, kNot386ExitCode}};
  for (const auto& c : cases) {
    ASSERT_GE(c.text.size(), 3U);
    EXPECT_TRUE(c.text.ends_with("\r\n")) << c.text;
    const std::string_view line = c.text.substr(0, c.text.size() - 2);
    EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) {
      return ch >= ' ' && ch < 127;
    })) << c.text;
    EXPECT_EQ(c.exitCode, 1) << c.text;
  }
}

}  // namespace
}  // namespace orb
