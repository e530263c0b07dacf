#pragma once
// Text between the program's code page 437 and the UTF-16 of the Win32 calls,
// and UTF-8, in which the host layer's shared interfaces carry Windows names.
// Windows only; the machine's ANSI and OEM code pages play no part.

#include <string>
#include <string_view>

namespace orb {

// 0 to 127 stay as they are, control codes included; 128 to 255 become their
// glyphs by the program's one CP437 table.
std::wstring utf16OfCp437(std::string_view text);

// Each character as its CP437 code; one that code page 437 lacks (a pair of
// surrogates counting as one character) becomes '?'.
std::string cp437OfUtf16(std::wstring_view text);

std::wstring utf16OfUtf8(std::string_view text);
std::string utf8OfUtf16(std::wstring_view text);

}  // namespace orb
