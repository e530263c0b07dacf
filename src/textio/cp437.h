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

// The UTF-8 bytes of the code's glyph. Meant for 128 to 255: for a control
// code it writes the PC glyph (or a NUL for code 0), so callers that must not
// show those decide before.
void appendUtf8OfCp437(std::string& out, unsigned char code);

// One character of a text as the console shows it: control codes (0 to 31,
// 127) become '?', and 128 to 255 their UTF-8 glyph when `utf8`, else the
// byte itself. `rawTerminal` is for bytes written unchanged to a terminal:
// there 128 to 159 would be taken as C1 controls (0x9B starts a sequence), so
// they become '?'; for a file or a pipe they stay. It does not matter when `utf8`.
void appendVisibleOnConsole(std::string& out, unsigned char code, bool utf8, bool rawTerminal);

// A whole text so; colour sequences and line ends are written apart from it.
std::string visibleOnConsole(std::string_view text, bool utf8, bool rawTerminal = false);

}  // namespace orb
