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

}  // namespace orb
