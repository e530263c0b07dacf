#pragma once
// Text between the program's code page 437 and the UTF-16 of the Win32 calls,
// and UTF-8, in which the host layer's shared interfaces carry Windows names.
// Windows only; the machine's ANSI and OEM code pages play no part.

#include <string>
#include <string_view>

namespace orb {

// utf16OfCp437 of text/cp437.h, in the wide characters of the Win32 calls
// (16 bits on Windows).
std::wstring wideOfCp437(std::string_view text);

std::wstring utf16OfUtf8(std::string_view text);
std::string utf8OfUtf16(std::wstring_view text);

}  // namespace orb
