/*
 * Checks the two ways of holding strings against each other: Text cuts at its limit when storing,
 * appending and joining, while FileName keeps every character. The other tests fix the order of
 * texts, by unsigned codes, and the ASCII-only case conversion.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/file_name.h"

namespace orb {
namespace {

TEST(Text, StoringKeepsTheFirstCharactersThatFit) {
  const Text<3> word("Rea\r");
  EXPECT_EQ(word.view(), "Rea");
  Text<8> date;
  // The cut counts characters only, so a four-digit year leaves its century, 19.
  date.assign("12/31/1999");
  EXPECT_EQ(date.view(), "12/31/19");
  Text<3> grown("ab");
  grown.append('c');
  grown.append('d');
  EXPECT_EQ(grown.view(), "abc");
}

TEST(Text, JoiningStopsAt255Characters) {
  const std::string long200(200, 'a');
  const LongText joined = joinTexts(long200, std::string(100, 'b'));
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.view(), long200 + std::string(55, 'b'));
}

TEST(FileName, JoinsWithoutACut) {
  const std::string dir(250, 'd'), name(255, 'n');
  const FileName joined = joinFileName({dir, "\\display\\", name, ".ans"});
  // The 9 is "\display\" with each escaped backslash counted once, the 4 is ".ans": 518 in all.
  EXPECT_EQ(joined.size(), 250u + 9 + 255 + 4);
  EXPECT_EQ(joined.view(), dir + "\\display\\" + name + ".ans");
  // These names differ only in their last characters, far past 255, so a cut would make them
  // equal.
  EXPECT_NE(joined, joinFileName({dir, "\\display\\", name, ".bbs"}));
  EXPECT_EQ(joinFileName({}).view(), "");
}

TEST(Text, ComparesByUnsignedCodesAndShorterPrefixIsSmaller) {
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"01/01/00", "12/31/99", -1},
      {"12/31/99", "12/31/99", 0},
      {"12/3", "12/31/99", -1},  // a beginning of the other is smaller
      {"", "00/00/00", -1},
      {"\x80", "z", 1},  // code 128 above code 122, not a negative char
      {"a", "B", 1},     // letter case matters
      {std::string("\0a", 2), std::string("\0b", 2), -1},
  };
  // Texts are compared as the views they give.
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  // compare promises only a sign, not -1 or 1, hence the reduction. Each pair is also tried
  // swapped.
  for (const Case& c : cases) {
    const LongText a(c.a), b(c.b);
    EXPECT_EQ(sign(a.view().compare(b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(b.view().compare(a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(Text, UpperCasingChangesOnlyAsciiLetters) {
  EXPECT_EQ(upperCase('y'), 'Y');
  EXPECT_EQ(upperCase('Y'), 'Y');
  EXPECT_EQ(upperCase(' '), ' ');
  EXPECT_EQ(upperCase('\r'), '\r');
  EXPECT_EQ(upperCase(static_cast<char>(0x87)), static_cast<char>(0x87));  // CP437 c cedilla
  // '{' is the code just after 'z', as '@' below is the one just before 'A': both test the edges
  // of the ranges.
  EXPECT_EQ(upperCase('{'), '{');
  EXPECT_EQ(lowerCase('M'), 'm');
  EXPECT_EQ(lowerCase('@'), '@');
  EXPECT_EQ(lowerCase(static_cast<char>(0x80)), static_cast<char>(0x80));
}

}  // namespace
}  // namespace orb
