#include "textio/failure.h"

#include <gtest/gtest.h>

#include "textio/cp437.h"

namespace orb {
namespace {

TEST(Failure, ReportIsOneLineWithThreeDigits) {
  EXPECT_EQ(failureReport({2, "open OrbStats.CFG"}),
            "Runtime error 002 at open OrbStats.CFG: file not found.");
  EXPECT_EQ(failureReport({161, "read x"}), "Runtime error 161 at read x: device read fault.");
}

TEST(Failure, ControlCharactersOfANameAreShownAsQuestionMarks) {
  try {
    fail(3, "open",
         "C:\\BBS\x1b[2J\r\n\x9b"
         "1\\display");
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.location,
              "open C:\\BBS?[2J??\x9b"
              "1\\display");
  }
}

// A name is the BBS's own, in code page 437: its letters 128 to 255 stay in
// the report, which the console then shows as it shows every line.
TEST(Failure, LettersOfANameReachTheConsoleAsTheScreenShowsThem) {
  try {
    fail(3, "open", "C:\\B\x80\x9a\xe1S\x7f");
    FAIL();
  } catch (const Failure& f) {
    const std::string report = failureReport(f);
    EXPECT_EQ(report, "Runtime error 003 at open C:\\B\x80\x9a\xe1S?: path not found.");
    EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kCp437), report);
    EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kUtf8),
              "Runtime error 003 at open C:\\B\u00c7\u00dc\u00dfS?: path not found.");
    EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kTerminal),
              "Runtime error 003 at open C:\\B??\xe1S?: path not found.");
  }
}

}  // namespace
}  // namespace orb
