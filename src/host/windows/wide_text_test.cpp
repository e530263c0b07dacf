/*
 * Checks the conversions on characters inside and outside ASCII.
 */
#include "host/windows/wide_text.h"

#include <gtest/gtest.h>

#include <string>

namespace orb {
namespace {

TEST(WideText, Cp437AsWin32sWideCharacters) {
  EXPECT_EQ(wideOfCp437("a\x81\xC9"), L"a\u00FC\u2554");
}

TEST(WideText, Utf8BothWays) {
  // The last character takes four bytes in UTF-8 and a surrogate pair in UTF-16.
  const std::string utf8 = "Z\xC3\xBCrich \xE2\x95\x94 \xF0\x9F\x98\x80";
  const std::wstring wide = utf16OfUtf8(utf8);
  EXPECT_EQ(wide, L"Z\u00FCrich \u2554 \xD83D\xDE00");
  EXPECT_EQ(utf8OfUtf16(wide), utf8);
  EXPECT_EQ(utf16OfUtf8(""), L"");
}

}  // namespace
}  // namespace orb
