#include "files/dos_paths.h"

#include "text/text.h"

namespace orb {
namespace {

bool isDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

}  // namespace

std::string dosDirectoryOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) {
    return std::string(isDrive(path) ? path.substr(0, 2) : ".");
  }
  const bool root = separator == 0 || (separator == 2 && isDrive(path));
  return std::string(path.substr(0, root ? separator + 1 : separator));
}

std::string dosPathIn(std::string_view directory, std::string_view name) {
  std::string path(directory == "." ? std::string_view() : directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':')
    path += '\\';
  path += name;
  return path;
}

std::string driveVariableName(char letter) {
  return std::string("ORBSTATS_DRIVE_") + upperCase(letter);
}

}  // namespace orb
