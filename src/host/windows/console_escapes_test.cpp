#include "host/windows/console_escapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orb {
namespace {

// What the splitter hands on, as "text" and "[parameters|final]" entries;
// runs of text next to each other count as one.
class Recorded : public ScreenParts {
 public:
  void text(std::string_view bytes) override {
    if (!entries.empty() && lastWasText_) {
      entries.back() += bytes;
    } else {
      entries.emplace_back(bytes);
    }
    lastWasText_ = true;
  }
  void sequence(std::string_view parameters, char final, std::string_view whole) override {
    std::string expected = "\x1b[";
    expected.append(parameters).push_back(final);
    EXPECT_EQ(whole, expected);
    std::string entry = "[";
    entry.append(parameters).append("|").push_back(final);
    entries.push_back(entry + "]");
    lastWasText_ = false;
  }
  std::vector<std::string> entries;

 private:
  bool lastWasText_ = false;
};

std::vector<std::string> split(const std::vector<std::string>& pieces) {
  SequenceSplitter splitter;
  Recorded recorded;
  for (const std::string& piece : pieces) splitter.feed(piece, recorded);
  return recorded.entries;
}

TEST(ConsoleEscapes, SplitsTextFromTheProgramsSequences) {
  using Entries = std::vector<std::string>;
  EXPECT_EQ(split({"plain \xC9 text\r\n"}), Entries{"plain \xC9 text\r\n"});
  EXPECT_EQ(split({"\x1b[H\x1b[2J\r\n\x1b[0;5;91mOrb\x1b[0m"}),
            (Entries{"[|H]", "[2|J]", "\r\n", "[0;5;91|m]", "Orb", "[0|m]"}));
  // An ESC that starts no CSI sequence, or one that never ends, is text.
  const std::string stray = std::string("a\x1b") + "b\x1b[1 q";
  EXPECT_EQ(split({stray}), Entries{stray});
  const std::string endless = "\x1b[" + std::string(40, '1');
  EXPECT_EQ(split({endless, "m"}), Entries{endless + "m"});
}

TEST(ConsoleEscapes, ASequenceCutBetweenWritesIsHeldForTheNext) {
  const std::string screen = "ab\x1b[0;5;31mcd\x1b[H\x1b[2Jef\x1b[0m";
  const std::vector<std::string> whole = split({screen});
  for (std::size_t cut = 0; cut <= screen.size(); ++cut) {
    EXPECT_EQ(split({screen.substr(0, cut), screen.substr(cut)}), whole) << cut;
  }
  // Held, not shown, while it may still become a sequence.
  EXPECT_EQ(split({"x\x1b"}), std::vector<std::string>{"x"});
  EXPECT_EQ(split({"x\x1b[0;3"}), std::vector<std::string>{"x"});
}

TEST(ConsoleEscapes, SgrParametersBecomeCellAttributes) {
  constexpr std::uint16_t kStart = 0x1E;  // yellow on blue
  const struct Case {
    std::uint16_t current;
    const char* parameters;
    std::uint16_t attribute;
  } cases[] = {
      {kStart, "0;31", 0x14},    // red, PC colour 4
      {kStart, "0;34", 0x11},    // blue
      {kStart, "0;33", 0x16},    // brown
      {kStart, "0;36", 0x13},    // cyan
      {kStart, "0;30", 0x10},    // black
      {kStart, "0;37", 0x17},    // light grey
      {kStart, "0;90", 0x18},    // dark grey
      {kStart, "0;94", 0x19},    // light blue
      {kStart, "0;91", 0x1C},    // light red
      {kStart, "0;97", 0x1F},    // white
      {kStart, "0;5;91", 0x1C},  // blinking: no cell attribute for it, dropped
      {0x1C, "0", kStart},       // the starting colour back
      {0x1C, "", kStart},
      {0x1C, "1", 0x1C},  // none of ours: nothing changes
      {0x1C, "5", 0x1C},
      {static_cast<std::uint16_t>(0x8C7E), "32", 0x8C72},  // background and upper bits stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(attributeAfterSgr(c.current, kStart, c.parameters), c.attribute) << c.parameters;
  }
}

}  // namespace
}  // namespace orb
