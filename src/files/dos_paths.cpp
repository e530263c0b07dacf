/*
 * Takes DOS paths apart and joins them by their spelling alone, without asking the file system.
 * The same view of separators and drives runs through the splitting, the joining and the choice
 * among names that differ only in letter case.
 */
#include "files/dos_paths.h"

#include "text/text.h"

namespace orb {
namespace {

// Any character before the colon passes here; dosNameParts also asks for a letter, so "1:X" stays
// one component there.
bool isDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

}  // namespace

bool isDosSeparator(char c) {
  return c == '\\' || c == '/';
}

std::string dosDirectoryOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) {
    return std::string(isDrive(path) ? path.substr(0, 2) : ".");
  }
  // A root keeps its separator, since "C:" without it means the drive's current directory: "C:\x"
  // has it at 2 and gives "C:\".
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

DosNameParts dosNameParts(std::string_view name) {
  DosNameParts parts;
  std::size_t i = 0;
  if (isDrive(name) && isDriveLetter(name[0])) {
    parts.drive = name[0];
    i = 2;
  }
  parts.rooted = i < name.size() && isDosSeparator(name[i]);
  while (i < name.size()) {
    while (i < name.size() && isDosSeparator(name[i])) ++i;
    const std::size_t start = i;
    while (i < name.size() && !isDosSeparator(name[i])) ++i;
    if (i > start) parts.components.push_back(name.substr(start, i - start));
  }
  return parts;
}

// Keeps the least match so far, so the entries may come in any order.
void CaseBlindMatch::consider(std::string_view entry) {
  if (equalIgnoringAsciiCase(entry, name_) && (!found_ || entry < best_)) {
    best_ = entry;
    found_ = true;
  }
}

}  // namespace orb
