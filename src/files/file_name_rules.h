#pragma once
// Which of the program's DOS names a host cannot take: every host refuses
// them alike, with 3 (path not found), before the name is looked up.

#include <cstddef>
#include <string_view>

namespace orb {

// The longest part between separators that every host takes (NAME_MAX bytes
// on POSIX, as many UTF-16 units on Windows, one for each CP437 character).
inline constexpr std::size_t kLongestNamePart = 255;

// A NUL (the host would read the name only up to it, and find another file),
// or a part between separators longer than kLongestNamePart.
bool noHostTakes(std::string_view dosName);

// Why DOS cannot hold the file that `dosName` ends in, for a host whose
// names are DOS's own; empty when it can. The name may have one extension
// (a second one DOS refuses or cuts off at will), and its base may not be a
// device's (CON, PRN, AUX, NUL, COM1 to COM4, LPT1 to LPT3, in either case):
// DOS would write to the device. A base longer than 8 characters DOS cuts
// itself, as the BBS does when it looks the file up, so that is no reason.
std::string_view whyDosCannotHold(std::string_view dosName);

}  // namespace orb
