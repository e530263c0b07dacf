#include "failure/failure.h"

#include <gtest/gtest.h>

#include "test_util.h"
#include "text/cp437.h"

namespace orb {
namespace {

TEST(Failure, ReportIsOneLineWithThreeDigits) {
  EXPECT_EQ(failureReport({2, "open OrbStats.CFG"}),
            "Runtime error 002 at open OrbStats.CFG: file not found.");
  EXPECT_EQ(failureReport({161, "read x"}), "Runtime error 161 at read x: device read fault.");
}

TEST(Failure, ControlCharactersOfANameAreShownAsQuestionMarks) {
  const std::string name =
      "C:\\BBS\x1b[2J\r\n\x9b"
      "1\\display";
  EXPECT_EQ(printableName(name),
            "C:\\BBS?[2J??\x9b"
            "1\\display");
  EXPECT_FAILS_WITH(fail(3, "open", name), 3,
                    "Runtime error 003 at open C:\\BBS?[2J??\x9b"
                    "1\\display: path not found.");
}

// A name is the BBS's own, in code page 437: its letters 128 to 255 stay in
// the report, which the console then shows as it shows every line.
TEST(Failure, LettersOfANameReachTheConsoleAsTheScreenShowsThem) {
  const std::string report = failureReport({3, "open " + printableName("C:\\B\x80\x9a\xe1S\x7f")});
  EXPECT_EQ(report, "Runtime error 003 at open C:\\B\x80\x9a\xe1S?: path not found.");
  EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kCp437), report);
  EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kUtf8),
            "Runtime error 003 at open C:\\B\u00c7\u00dc\u00dfS?: path not found.");
  EXPECT_EQ(visibleOnConsole(report, ScreenCharset::kTerminal),
            "Runtime error 003 at open C:\\B??\xe1S?: path not found.");
}

// Standard error always, so that cron mails it; standard output too, so that
// a batch file's log keeps it; once only when both are the one terminal.
TEST(Failure, TheReportGoesToStandardErrorAndToStandardOutput) {
  struct Case {
    bool outputIsTerminal;
    bool errorIsTerminal;
    bool toOutput;
    bool toError;
  };
  for (const Case& c : {Case{false, false, true, true}, Case{false, true, true, true},
                        Case{true, false, true, true}, Case{true, true, true, false}}) {
    const ReportStreams streams = reportStreamsFor(c.outputIsTerminal, c.errorIsTerminal);
    EXPECT_EQ(streams.output, c.toOutput) << c.outputIsTerminal << c.errorIsTerminal;
    EXPECT_EQ(streams.error, c.toError) << c.outputIsTerminal << c.errorIsTerminal;
  }
}

// The reports made in advance for the failures that have no room to make one.
TEST(Failure, TheReportsMadeInAdvanceAreThoseOfTheirCodes) {
  EXPECT_EQ(failureReport({kOutOfMemory, "allocate memory"}), kOutOfMemoryReport);
  EXPECT_EQ(failureReport({kUnexpectedException, "run"}), kUnexpectedExceptionReport);
}

}  // namespace
}  // namespace orb
