#include "host/host_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "failure/failure.h"
#include "host/errors.h"
#include "host/posix/drive_directories.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"
#include "text/text.h"

namespace orb {
namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

// `rest` is the DOS name from this component on, for the report of a failure.
std::string entryFor(const std::string& directory, const std::string& component,
                     std::string_view rest, IoDirection direction) {
  const std::string exact = directory + "/" + component;
  struct stat info {};
  if (retryInterrupted([&] { return ::lstat(exact.c_str(), &info); }) == 0) return component;

  UniqueDir listing;
  do {
    listing.reset(::opendir(directory.c_str()));
  } while (!listing && errno == EINTR);
  if (!listing) {
    // A missing directory is reported by the open that follows, and one that
    // may be entered but not listed takes the name as spelt; any other error
    // is the listing's own.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) return component;
    // Reported with the name as far as it was found, the rest as spelt.
    const int code = failureCodeForHostError(errno, direction, directory);
    std::string shown = directory == "." ? "" : directory + "/";
    for (const char c : rest) shown.push_back(isSeparator(c) ? '/' : c);
    fail(code, direction == IoDirection::kRead ? "open" : "create", shown);
  }
  std::string best;
  bool found = false;
  while (const dirent* entry = ::readdir(listing.get())) {  // NOLINT(concurrency-mt-unsafe): this
                                                            // listing is read by this thread alone
    const std::string_view name(entry->d_name);
    if (equalIgnoringAsciiCase(name, component) && (!found || name < best)) {
      best = name;
      found = true;
    }
  }
  return found ? best : component;
}

bool isDriveLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string driveDirectoryFor(char letter) {
  const std::string name = std::string("ORBSTATS_DRIVE_") + upperCase(letter);
  const char* directory = std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): nothing in
                                                      // the program changes its environment
  return directory != nullptr ? directory : "";
}

std::string hostPathFor(std::string_view dosName, IoDirection direction) {
  std::size_t i = 0;
  std::string path;
  if (dosName.size() >= 2 && dosName[1] == ':' && isDriveLetter(dosName[0])) {
    i = 2;
    // A mapped drive has no current directory of its own: C:TRIBBS is C:\TRIBBS.
    path = driveDirectoryFor(dosName[0]);
  }
  if (path.empty() && i < dosName.size() && isSeparator(dosName[i])) path.push_back('/');
  while (i < dosName.size()) {
    while (i < dosName.size() && isSeparator(dosName[i])) ++i;
    const std::size_t start = i;
    while (i < dosName.size() && !isSeparator(dosName[i])) ++i;
    if (i == start) continue;
    const std::string component(dosName.substr(start, i - start));
    const std::string entry =
        entryFor(path.empty() ? "." : path, component, dosName.substr(start), direction);
    if (!path.empty() && path.back() != '/') path += '/';
    path += entry;
  }
  return path;
}

std::string hostPathOfOwnFile(std::string_view dosName) {
  std::size_t part = dosName.size();
  while (part > 0 && !isSeparator(dosName[part - 1])) --part;
  if (part == 0 && dosName.size() >= 2 && dosName[1] == ':') part = 2;  // "C:NAME"
  if (part == 0) return std::string(dosName);
  const std::string folder = hostPathFor(dosName.substr(0, part), IoDirection::kWrite);
  std::string path = folder.empty() ? std::string("./") : folder;
  if (path.back() != '/') path += '/';
  return path.append(dosName.substr(part));
}

std::string hostDirectoryOf(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

bool hostNamesAreDosNames() {
  return false;
}

}  // namespace orb
