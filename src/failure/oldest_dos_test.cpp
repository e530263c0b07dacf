#include "failure/oldest_dos.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orb
