#include "host/host_path.h"

#include "files/dos_paths.h"

namespace orb {

// The program's names are DOS names already.
std::string hostPathFor(std::string_view dosName, IoDirection) {
  return std::string(dosName);
}

// No name is looked up by letter case here.
std::string hostPathOfOwnFile(std::string_view dosName) {
  return hostPathFor(dosName);
}

std::string hostDirectoryOf(const std::string& hostPath) {
  return dosDirectoryOf(hostPath);
}

bool hostNamesAreDosNames() {
  return true;
}

}  // namespace orb
