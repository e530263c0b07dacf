#include "files/file_name_rules.h"

#include <array>

#include "text/text.h"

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

std::string whyDosCannotHold(std::string_view dosName) {
  const std::size_t separator = dosName.find_last_of("\\/:");
  const std::string_view file =
      separator == std::string_view::npos ? dosName : dosName.substr(separator + 1);
  const std::size_t dot = file.find('.');
  if (dot != std::string_view::npos && file.find('.', dot + 1) != std::string_view::npos)
    return "a DOS name has one extension";
  std::string base(file.substr(0, dot));
  for (char& c : base) c = upperCase(c);
  constexpr std::array<std::string_view, 11> kDevices = {
      "CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
  for (const std::string_view device : kDevices) {
    if (base == device) return base + " is a DOS device";
  }
  return {};
}

}  // namespace orb
