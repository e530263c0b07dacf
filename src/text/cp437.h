#pragma once
// Code page 437, the PC's character set, and its Unicode glyphs: the one table
// both ways. Codes 1 to 31 and 127 have the glyphs a PC screen showed for them
// (☺ ☻ ♥ … ⌂); code 0 has none and stays U+0000.

#include <string>
#include <string_view>

namespace orb {

char32_t unicodeOfCp437(unsigned char code);

// The code, or -1 when code page 437 lacks the character. ASCII maps to
// itself, control codes included; the PC glyphs ☺ … ▼ and ⌂ give 1 to 31 and 127.
int cp437OfUnicode(char32_t c);

// Each code as the UTF-16 of its glyph: 0 to 127 stay as they are, control
// codes included, 128 to 255 become their glyphs (all in the Basic
// Multilingual Plane, one unit each).
std::u16string utf16OfCp437(std::string_view text);

// Each character as its CP437 code; one that code page 437 lacks (a pair of
// surrogates counting as one character) becomes '?'.
std::string cp437OfUtf16(std::u16string_view text);

// The UTF-8 bytes of the code's glyph. Meant for 128 to 255: for a control
// code it writes the PC glyph (or a NUL for code 0), so callers that must not
// show those decide before.
void appendUtf8OfCp437(std::string& out, unsigned char code);

// A code that steers a screen rather than showing a glyph on it: 0 to 31 and 127.
constexpr bool isControlCode(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

// What a screen makes of codes 128 to 255.
enum class ScreenCharset {
  kCp437,     // a file or a pipe: the bytes as they are, code page 437 like the display files
  kTerminal,  // a terminal of another character set, which takes 128 to 159 as C1 controls
  kUtf8,      // a terminal that takes UTF-8
};

// One character of a text as the console shows it: control codes become '?';
// 128 to 255 become their glyph's UTF-8 on a UTF-8 screen, '?' for 128 to 159
// on another terminal (0x9B would start a sequence there), else the byte itself.
void appendVisibleOnConsole(std::string& out, unsigned char code, ScreenCharset screen);

// A whole text so; colour sequences and line ends are written apart from it.
std::string visibleOnConsole(std::string_view text, ScreenCharset screen);

}  // namespace orb
