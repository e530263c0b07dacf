#include "files/file_name_rules.h"

namespace orb {

bool noHostTakes(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return true;
  std::size_t part = 0;
  for (const char c : dosName) {
    part = c == '\\' || c == '/' ? 0 : part + 1;
    if (part > kLongestNamePart) return true;
  }
  return false;
}

}  // namespace orb
