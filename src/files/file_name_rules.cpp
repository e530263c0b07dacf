/*
 * Judges a DOS name by its text alone: whether no host can take it, and whether DOS itself could
 * not hold the file it ends in.
 */
#include "files/file_name_rules.h"

#include "text/text.h"

namespace orb {

bool noHostTakes(std::string_view dosName) {
  if (dosName.find('\0') != std::string_view::npos) return true;
  std::size_t part = 0;
  for (const char c : dosName) {
    // Each separator starts the count again, so 255 characters pass and the next one refuses the
    // name.
    part = c == '\\' || c == '/' ? 0 : part + 1;
    if (part > kLongestNamePart) return true;
  }
  return false;
}

std::string_view whyDosCannotHold(std::string_view dosName) {
  // The colon counts here too, so that "C:CON" is judged as "CON".
  const std::size_t separator = dosName.find_last_of("\\/:");
  const std::string_view file =
      separator == std::string_view::npos ? dosName : dosName.substr(separator + 1);
  const std::size_t dot = file.find('.');
  if (dot != std::string_view::npos && file.find('.', dot + 1) != std::string_view::npos)
    return "a DOS name has one extension";
  // Without a dot this is the whole name; "con.txt" is cut to "con" and refused.
  const std::string_view base = file.substr(0, dot);
  for (const std::string_view device :
       {"CON", "PRN", "AUX", "NUL", "COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"}) {
    if (base.size() != device.size()) continue;
    std::size_t at = 0;
    while (at < base.size() && upperCase(base[at]) == device[at]) ++at;
    if (at == base.size()) return "the name of a DOS device";
  }
  return {};
}

}  // namespace orb
