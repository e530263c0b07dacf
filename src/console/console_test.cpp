/*
 * Checks how a colour value becomes an escape sequence, when colours show at all, and how raw
 * keyboard input is cut into lines. The colour rule is tried on plain values first, then through
 * functions that stand in for the environment. The keyboard tests read through the console's
 * TextReader, so they cover KeyboardLines and the reader together.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "failure/failure.h"
#include "test_util.h"

namespace orb {
namespace {

// Value 129 leaves 1 mod 16, blue, which is ANSI colour 4, hence 34, with 5 for blinking. Value 12
// is 8 + 4, bright red, hence 90 + 1. Values 20 and 132 both leave 4 and blink, so their sequences
// are equal.
TEST(Console, ColourSequencesFollowThePcPalette) {
  struct Case {
    int value;
    const char* sequence;
  } cases[] = {
      {0, "\x1b[0;30m"},     {1, "\x1b[0;34m"},     {3, "\x1b[0;36m"},    {4, "\x1b[0;31m"},
      {6, "\x1b[0;33m"},     {7, "\x1b[0;37m"},     {9, "\x1b[0;94m"},    {12, "\x1b[0;91m"},
      {13, "\x1b[0;95m"},    {14, "\x1b[0;93m"},    {15, "\x1b[0;97m"},   {129, "\x1b[0;5;34m"},
      {132, "\x1b[0;5;31m"}, {133, "\x1b[0;5;35m"}, {20, "\x1b[0;5;31m"},
  };
  for (const Case& c : cases) EXPECT_EQ(colourSequence(c.value), c.sequence) << c.value;
}

// One rule for every host: a console or a terminal, no NO_COLOR, no dumb TERM.
TEST(Console, ColoursShowOnAConsoleUnlessTheEnvironmentSaysNo) {
  // "dumber" shows that TERM is compared whole, and "0" that NO_COLOR counts by being non-empty,
  // whatever it says.
  const struct {
    bool console;
    const char* noColour;
    const char* term;
    bool shown;
  } cases[] = {
      {true, "", "", true},        {true, "", "xterm-256color", true},
      {false, "", "xterm", false}, {true, "1", "xterm", false},
      {true, "", "dumb", false},   {true, "", "dumber", true},
      {false, "", "dumb", false},  {true, "0", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(coloursShown(c.console, c.noColour, c.term), c.shown)
        << c.console << " NO_COLOR=" << c.noColour << " TERM=" << c.term;
  }
}

std::string noEnvironment(std::string_view) {
  return {};
}
// Answers to one name only: asked under another spelling it would give an empty text, and colours
// would show.
std::string noColourSet(std::string_view name) {
  return name == "NO_COLOR" ? "1" : "";
}
std::string dumbTerminal(std::string_view name) {
  return name == "TERM" ? "dumb" : "";
}

// The names the host's environment is asked for.
TEST(Console, ColoursAskTheEnvironmentForNoColorAndTerm) {
  EXPECT_TRUE(coloursShown(true, noEnvironment));
  EXPECT_FALSE(coloursShown(true, noColourSet));
  EXPECT_FALSE(coloursShown(true, dumbTerminal));
  EXPECT_FALSE(coloursShown(false, noEnvironment));
}

TEST(Console, EscapesOnlyWhenTheScreenTakesThem) {
  testing::MemoryConsole terminal("", true);
  clearScreen(terminal.console);
  setTextColour(terminal.console, 132);
  EXPECT_EQ(terminal.shown(), "\x1b[H\x1b[2J\x1b[0;5;31m");

  // ESC and BEL inside a text come out as '?', while the sequences of the device calls above pass
  // unchanged.
  terminal.console.output.writeText("\x1b]2;owned\a", 0);
  EXPECT_EQ(terminal.shown(), "\x1b[H\x1b[2J\x1b[0;5;31m?]2;owned?");

  testing::MemoryConsole logFile("", false);
  clearScreen(logFile.console);
  setTextColour(logFile.console, 132);
  logFile.console.output.writeText("x", 0);
  EXPECT_EQ(logFile.shown(), "x");
}

std::string readLines(const std::string& typed, int lines) {
  testing::MemoryConsole console(typed);
  std::string seen;
  for (int i = 0; i < lines; ++i) {
    char c;
    do {
      c = console.console.keyboard.readChar();
      seen += c;
    } while (c != '\n');
  }
  return seen;
}

TEST(KeyboardLines, EachLineEndsWithCrLf) {
  EXPECT_EQ(readLines("abd\n", 1), "abd\r\n");
  EXPECT_EQ(readLines("abd\r\n\n", 2), "abd\r\n\r\n");  // the CR before LF is dropped
  EXPECT_EQ(readLines("last", 1), "last\r\n");          // a last line without LF still counts
  // Of the 200 characters 127 are held, then cut to 126. In the next case the CR is the 127th and
  // is dropped, so all 126 letters stay.
  EXPECT_EQ(readLines(std::string(200, 'a') + "\n", 1), std::string(126, 'a') + "\r\n");
  EXPECT_EQ(readLines(std::string(126, 'a') + "\r\n", 1), std::string(126, 'a') + "\r\n");
}

TEST(KeyboardLines, EnterOnAnEmptyLineThenReadCharGivesCr) {
  testing::MemoryConsole console("\nsecond\nthird\n");
  // The same reads as askChoice followed by askText.
  EXPECT_EQ(console.console.keyboard.readChar(), '\r');
  console.console.keyboard.skipLine();  // takes the LF and the whole next line
  LongText answer;
  console.console.keyboard.readField(answer);
  EXPECT_EQ(answer.view(), "third");
}

TEST(KeyboardLines, InputThatHasEndedIsAReadFailure) {
  testing::MemoryConsole console("only\n");
  // This uses up the only line; the next read finds the input ended with no character held, which
  // is a failure and not an empty line.
  console.console.keyboard.skipLine();
  EXPECT_FAILS_WITH(console.console.keyboard.readChar(), kReadError,
                    "Runtime error 100 at read keyboard: disk read error.");
}

}  // namespace
}  // namespace orb
