#include "text/cp437.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace orb {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The golden chart was made apart from the table: 128 to 255 by the system's
// iconv, the control glyphs typed in, and every row looked over on a screen.
TEST(Cp437, EveryGlyphMatchesTheChart) {
  std::string chart;
  for (int code = 0; code < 256; ++code) {
    if (code == 0) {
      chart += ' ';  // code 0 has no glyph
    } else {
      appendUtf8OfCp437(chart, static_cast<unsigned char>(code));
    }
    if (code % 16 == 15) chart += '\n';
  }
  EXPECT_EQ(chart, readFile(std::string(ORBSTATS_SOURCE_DIR) + "/tests/golden/cp437_glyphs.txt"));
  EXPECT_EQ(unicodeOfCp437(0), U'\0');
}

TEST(Cp437, EveryCodeComesBackFromItsGlyph) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(cp437OfUnicode(unicodeOfCp437(static_cast<unsigned char>(code))), code) << code;
  }
}

TEST(Cp437, AsciiIsItselfAndLackingCharactersGiveMinusOne) {
  struct Case {
    char32_t c;
    int code;
  } cases[] = {
      {U'\0', 0},   {U'\t', 9},     {U'A', 65},     {0x7F, 127},  {U'⌂', 127},  {U'☺', 1},
      {U'▼', 31},   {U'ü', 0x81},   {U'É', 0x90},   {U'¢', 0x9B}, {U'ß', 0xE1}, {0xA0, 0xFF},
      {U'■', 0xFE}, {U'€', -1},     {U'β', -1},     {0x80, -1},   {0x9B, -1},   {0xFFFD, -1},
      {0xD800, -1}, {0x10FFFF, -1}, {0x110000, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cp437OfUnicode(c.c), c.code) << std::hex << static_cast<unsigned long>(c.c);
}

TEST(VisibleOnConsole, ControlCodesBecomeQuestionMarksAndTheRestFollowsTheScreen) {
  const std::string text("A\x01\x1b\x7f\x80\x9b\x9f\xa0\xb0\xff z", 12);
  struct Case {
    ScreenCharset screen;
    std::string shown;
  } cases[] = {
      {ScreenCharset::kUtf8, "A???Ç¢ƒá░\u00a0 z"},  // UTF-8 has no C1 danger
      {ScreenCharset::kCp437, "A???\x80\x9b\x9f\xa0\xb0\xff z"},
      {ScreenCharset::kTerminal, "A??????\xa0\xb0\xff z"},  // 128 to 159 would be C1 controls
  };
  for (const Case& c : cases) {
    EXPECT_EQ(visibleOnConsole(text, c.screen), c.shown) << static_cast<int>(c.screen);
  }
  EXPECT_EQ(visibleOnConsole("", ScreenCharset::kUtf8), "");
  EXPECT_EQ(visibleOnConsole(std::string(1, '\0'), ScreenCharset::kCp437), "?");
}

TEST(Utf16OfCp437, EveryCp437CodeGoesThereAndBack) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::u16string utf16 = utf16OfCp437(all);
  ASSERT_EQ(utf16.size(), 256u);
  EXPECT_EQ(cp437OfUtf16(utf16), all);
  // Control codes stay controls, so a line end stays a line end.
  for (int code = 0; code < 128; ++code) EXPECT_EQ(utf16[code], static_cast<char16_t>(code));
  EXPECT_EQ(utf16[0x81], u'\u00FC');  // ü
  EXPECT_EQ(utf16[0xC9], u'\u2554');  // ╔
  EXPECT_EQ(utf16[0xE1], u'\u00DF');  // ß
  EXPECT_EQ(utf16[0xFF], u'\u00A0');
}

TEST(Utf16OfCp437, WhatCodePage437LacksIsAQuestionMark) {
  EXPECT_EQ(cp437OfUtf16(u"\u20AC"), "?");                                   // €
  EXPECT_EQ(cp437OfUtf16(std::u16string(u"a\xD83D\xDE00") + u"b"), "a?b");   // 😀: one character
  EXPECT_EQ(cp437OfUtf16(std::u16string(u"a\xD83D") + u"b\xDE00"), "a?b?");  // halves alone
  EXPECT_EQ(cp437OfUtf16(u"\u263A\u2302"), "\x01\x7F");  // the PC glyphs ☺ and ⌂
}

}  // namespace
}  // namespace orb
