// Replays the fuzzers' seed corpus and every input that once found a fault
// through the same checks, so that each stays a regression test.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz_checks.h"
#include "program_runner.h"

namespace orb {
namespace {

void replay(const std::string& target, std::string (*check)(std::string_view)) {
  int inputs = 0;
  for (const char* kind : {"corpus", "regressions"}) {
    const std::filesystem::path dir =
        std::filesystem::path(ORBSTATS_SOURCE_DIR) / "fuzz" / kind / target;
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      EXPECT_EQ(check(testing::readFile(entry.path().string())), "") << entry.path();
      ++inputs;
    }
  }
  EXPECT_GT(inputs, 0) << "no inputs for " << target;
}

TEST(FuzzInputs, Scan) {
  replay("scan", fuzz::checkScan);
}
TEST(FuzzInputs, Parallel) {
  replay("parallel", fuzz::checkParallel);
}
TEST(FuzzInputs, Config) {
  replay("config", fuzz::checkConfig);
}
TEST(FuzzInputs, Display) {
  replay("display", fuzz::checkDisplay);
}
TEST(FuzzInputs, Editor) {
  replay("editor", fuzz::checkEditor);
}

// The editor's check must see a fault: a screen sent a control code.
TEST(FuzzInputs, TheEchoCheckRefusesControlCodes) {
  std::string_view echo = "\x1b[0m";
  EXPECT_EQ(fuzz::takeEchoedCharacter(echo, true), "");
  echo = "\x9b";
  EXPECT_EQ(fuzz::takeEchoedCharacter(echo, false), "");
  echo = "\xe2\x82\xac";  // €, no CP437 glyph
  EXPECT_EQ(fuzz::takeEchoedCharacter(echo, true), "");
  echo = "\xc3\xbcx";
  EXPECT_EQ(fuzz::takeEchoedCharacter(echo, true), "\xc3\xbc");
  EXPECT_EQ(echo, "x");
}

}  // namespace
}  // namespace orb
