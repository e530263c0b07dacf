#pragma once
// DOS names on a host that separates with '/' and tells letter case apart.

#include <string>
#include <string_view>

namespace orb {

// "\" and "/" both separate and empty components are passed over; a leading
// drive such as "C:" is dropped, and what remains starts at the root when it
// begins with a separator. Each component is the entry of exactly that name,
// else the first by byte order that matches it ignoring ASCII case, else
// itself, so that a new file is created as spelt.
std::string hostPathFor(std::string_view dosName);

// The directory part of a host path, "." when it has none.
std::string hostDirectoryOf(const std::string& hostPath);

}  // namespace orb
