#include "host/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orb {
namespace {

TEST(WideText, EveryCp437CodeGoesThereAndBack) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::wstring wide = utf16OfCp437(all);
  ASSERT_EQ(wide.size(), 256u);
  EXPECT_EQ(cp437OfUtf16(wide), all);
  // Control codes stay controls, so a line end stays a line end.
  for (int code = 0; code < 128; ++code) EXPECT_EQ(wide[code], static_cast<wchar_t>(code));
  EXPECT_EQ(wide[0x81], L'\u00FC');  // ü
  EXPECT_EQ(wide[0xC9], L'\u2554');  // ╔
  EXPECT_EQ(wide[0xE1], L'\u00DF');  // ß
  EXPECT_EQ(wide[0xFF], L'\u00A0');
}

TEST(WideText, WhatCodePage437LacksIsAQuestionMark) {
  EXPECT_EQ(cp437OfUtf16(L"\u20AC"), "?");                                 // €
  EXPECT_EQ(cp437OfUtf16(std::wstring(L"a\xD83D\xDE00") + L"b"), "a?b");   // 😀: one character
  EXPECT_EQ(cp437OfUtf16(std::wstring(L"a\xD83D") + L"b\xDE00"), "a?b?");  // halves alone
  EXPECT_EQ(cp437OfUtf16(L"\u263A\u2302"), "\x01\x7F");  // the PC glyphs ☺ and ⌂
}

TEST(WideText, Utf8BothWays) {
  const std::string utf8 = "Z\xC3\xBCrich \xE2\x95\x94 \xF0\x9F\x98\x80";
  const std::wstring wide = utf16OfUtf8(utf8);
  EXPECT_EQ(wide, L"Z\u00FCrich \u2554 \xD83D\xDE00");
  EXPECT_EQ(utf8OfUtf16(wide), utf8);
  EXPECT_EQ(utf16OfUtf8(""), L"");
}

}  // namespace
}  // namespace orb
