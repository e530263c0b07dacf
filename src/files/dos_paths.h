#pragma once
// Paths as DOS and Windows spell them: "\" and "/" both separate, and a
// drive "C:" may start a path. One rule for both hosts, which take the
// program's DOS names as they stand.

#include <string>
#include <string_view>
#include <vector>

namespace orb {

// A separator of a DOS path, "\" or "/".
bool isDosSeparator(char c);

// The directory part of `path`, "." when it has none. The root keeps its
// separator and a drive its colon: "C:\x" lies in "C:\", "\x" in "\" and
// "C:x" in "C:", the current directory of drive C.
std::string dosDirectoryOf(std::string_view path);

// `name` in `directory`, as dosDirectoryOf gives one: "." adds nothing, and a
// "\" goes between unless the directory ends in a separator or a drive's colon.
std::string dosPathIn(std::string_view directory, std::string_view name);

// On a host without drives, the environment variable that maps a drive
// letter (either case) to a host directory, as a DOS emulator mounts one:
// ORBSTATS_DRIVE_C=/srv/dos/c.
std::string driveVariableName(char letter);

// A DOS name as a host without drives follows it: its drive letter ('\0'
// when it names none), whether it starts at the root (after the drive), and
// its components, each a part of `name`, the empty ones between separators
// left out ("C:\\A\\B": 'C', rooted, "A", "B").
struct DosNameParts {
  char drive = '\0';
  bool rooted = false;
  std::vector<std::string_view> components;
};
DosNameParts dosNameParts(std::string_view name);

// The entry of a directory that a component of a DOS name takes on a host
// whose names keep letter case, asked of each entry in turn: of those equal
// to it but for ASCII letter case the first in byte order, so that the
// choice does not hang on the order of the listing; the name as spelt when
// none is.
class CaseBlindMatch {
 public:
  explicit CaseBlindMatch(std::string_view name) : name_(name) {}
  void consider(std::string_view entry);
  std::string chosen() const { return found_ ? best_ : std::string(name_); }

 private:
  std::string_view name_;
  std::string best_;
  bool found_ = false;
};

}  // namespace orb
