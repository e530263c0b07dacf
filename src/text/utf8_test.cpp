/*
 * Checks the UTF-8 decoder and the encoder against tables of byte strings and their characters. A
 * helper runs each string through a decoder of its own, and the tests compare all that it gave.
 * Rows sit at the first and last character of each encoded length and on both sides of the
 * surrogate gap, so a range that is off by one fails.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orb {
namespace {

std::vector<char32_t> decode(const std::string& bytes) {
  Utf8Decoder decoder;
  std::vector<char32_t> chars;
  for (char b : bytes) {
    for (char32_t c : decoder.feed(static_cast<unsigned char>(b))) chars.push_back(c);
  }
  return chars;
}

constexpr char32_t kBad = kReplacementCharacter;

TEST(Utf8Decoder, GivesWellFormedCharactersAtTheirLastByte) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> chars;
  } cases[] = {
      {"A\x7f", {'A', 0x7F}},
      {"\xc2\x80\xdf\xbf", {0x80, 0x7FF}},
      {"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf", {0x800, 0xD7FF, 0xE000, 0xFFFF}},
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {0x10000, 0x10FFFF}},
      {"\xc3\xbc\xe2\x82\xac", {0xFC, 0x20AC}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.chars) << c.bytes;
}

// The count depends on where a sequence breaks. In E0 80 80 the second byte is outside the range
// that E0 allows, so E0 gives one U+FFFD and each 80, now a stray, another. In E2 82 z both bytes
// fit and are broken off together, for one U+FFFD.
TEST(Utf8Decoder, MalformedBytesGiveOneReplacementEachBrokenPart) {
  struct Case {
    std::string bytes;
    std::vector<char32_t> chars;
  } cases[] = {
      {"\xc0\x80", {kBad, kBad}},                      // overlong NUL
      {"\xc1\xbf", {kBad, kBad}},                      // overlong 0x7F
      {"\xe0\x80\x80", {kBad, kBad, kBad}},            // overlong three bytes
      {"\xe0\x9f\xbf", {kBad, kBad, kBad}},            // U+07FF in three bytes
      {"\xf0\x8f\xbf\xbf", {kBad, kBad, kBad, kBad}},  // U+FFFF in four bytes
      {"\xed\xa0\x80", {kBad, kBad, kBad}},            // surrogate U+D800
      {"\xed\xbf\xbf", {kBad, kBad, kBad}},            // surrogate U+DFFF
      {"\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // U+110000
      {"\xf5\x80", {kBad, kBad}},
      {"\xff\xfe", {kBad, kBad}},
      {"\x80z", {kBad, 'z'}},                  // a stray continuation byte
      {"\xe2\x82z", {kBad, 'z'}},              // a cut € and the next character
      {"\xc3\x1b[", {kBad, 0x1B, '['}},        // an escape is not swallowed
      {"\xf0\x9f\x98\xc3\xbc", {kBad, 0xFC}},  // a new lead byte starts afresh
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.chars) << c.bytes;
}

TEST(Utf8Decoder, ResetForgetsAHalfCharacter) {
  Utf8Decoder decoder;
  // E2 opens a three-byte character; without the reset, the 'x' would give two characters, U+FFFD
  // and itself.
  EXPECT_EQ(decoder.feed(0xE2).count, 0u);
  decoder.reset();
  const Utf8Output out = decoder.feed('x');
  ASSERT_EQ(out.count, 1u);
  EXPECT_EQ(out.chars[0], U'x');
}

TEST(Utf8Encoding, WritesTheShortestFormAndDecodesBack) {
  struct Case {
    char32_t c;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7f"},
      {0x80, "\xc2\x80"},
      {0x7FF, "\xdf\xbf"},
      {0x800, "\xe0\xa0\x80"},
      {0x2302, "\xe2\x8c\x82"},
      {0xFFFF, "\xef\xbf\xbf"},
      {0x10000, "\xf0\x90\x80\x80"},
      {0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {0xD800, "\xef\xbf\xbd"},    // not a scalar value: U+FFFD
      {0x110000, "\xef\xbf\xbd"},  // past the last: U+FFFD
  };
  for (const Case& c : cases) {
    std::string bytes;
    appendUtf8(bytes, c.c);
    EXPECT_EQ(bytes, c.bytes) << std::hex << static_cast<unsigned long>(c.c);
    // A surrogate or a value past U+10FFFF was written as U+FFFD and cannot decode back to itself.
    if (c.c <= 0x10FFFF && (c.c < 0xD800 || c.c > 0xDFFF)) {
      EXPECT_EQ(decode(bytes), std::vector<char32_t>{c.c});
    }
  }
}

}  // namespace
}  // namespace orb
