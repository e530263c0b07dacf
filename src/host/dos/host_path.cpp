#include "host/host_path.h"

namespace orb {

// The program's names are DOS names already.
std::string hostPathFor(std::string_view dosName, IoDirection) {
  return std::string(dosName);
}

// "C:\x" lies in "C:\", "C:x" in "C:", a bare name in the current directory.
std::string hostDirectoryOf(const std::string& hostPath) {
  const std::size_t separator = hostPath.find_last_of("\\/:");
  if (separator == std::string::npos) return ".";
  const bool root =
      separator == 0 || hostPath[separator] == ':' || (separator == 2 && hostPath[1] == ':');
  return hostPath.substr(0, root ? separator + 1 : separator);
}

bool hostNamesAreDosNames() {
  return true;
}

}  // namespace orb
