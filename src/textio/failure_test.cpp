#include "textio/failure.h"

#include <gtest/gtest.h>

namespace orb {
namespace {

TEST(Failure, ReportIsOneLineWithThreeDigits) {
  EXPECT_EQ(failureReport({2, "open OrbStats.CFG"}), "Runtime error 002 at open OrbStats.CFG.");
  EXPECT_EQ(failureReport({161, "read x"}), "Runtime error 161 at read x.");
}

TEST(Failure, ControlCharactersOfANameAreShownAsQuestionMarks) {
  try {
    fail(3, "open",
         "C:\\BBS\x1b[2J\r\n\x9b"
         "1\\display");
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.location, "open C:\\BBS?[2J???1\\display");
  }
}

}  // namespace
}  // namespace orb
