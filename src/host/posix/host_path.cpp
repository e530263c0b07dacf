#include "host/host_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "failure/failure.h"
#include "files/dos_paths.h"
#include "host/errors.h"
#include "host/posix/drive_directories.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"

namespace orb {
namespace {

// `rest` is the DOS name from this component on, for the report of a failure.
std::string entryFor(const std::string& directory, std::string_view component,
                     std::string_view rest, IoDirection direction) {
  const std::string exact = directory + "/" + std::string(component);
  struct stat info {};
  if (retryInterrupted([&] { return ::lstat(exact.c_str(), &info); }) == 0) {
    return std::string(component);
  }

  UniqueDir listing;
  do {
    listing.reset(::opendir(directory.c_str()));
  } while (!listing && errno == EINTR);
  if (!listing) {
    // A missing directory is reported by the open that follows, and one that
    // may be entered but not listed takes the name as spelt; any other error
    // is the listing's own.
    if (errno == ENOENT || errno == ENOTDIR || errno == EACCES) return std::string(component);
    // Reported with the name as far as it was found, the rest as spelt.
    const int code = failureCodeForHostError(errno, direction, directory);
    std::string shown = directory == "." ? "" : directory + "/";
    for (const char c : rest) shown.push_back(isDosSeparator(c) ? '/' : c);
    fail(code, direction == IoDirection::kRead ? "open" : "create", shown);
  }
  CaseBlindMatch match(component);
  while (const dirent* entry = ::readdir(listing.get())) {  // NOLINT(concurrency-mt-unsafe): this
                                                            // listing is read by this thread alone
    match.consider(entry->d_name);
  }
  return match.chosen();
}

}  // namespace

std::string driveDirectoryFor(char letter) {
  const std::string name = driveVariableName(letter);
  const char* directory = std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): nothing in
                                                      // the program changes its environment
  return directory != nullptr ? directory : "";
}

std::string hostPathFor(std::string_view dosName, IoDirection direction) {
  const DosNameParts parts = dosNameParts(dosName);
  // A mapped drive has no current directory of its own: C:TRIBBS is C:\TRIBBS.
  std::string path = parts.drive != '\0' ? driveDirectoryFor(parts.drive) : std::string();
  if (path.empty() && parts.rooted) path.push_back('/');
  for (const std::string_view component : parts.components) {
    const std::string_view rest =
        dosName.substr(static_cast<std::size_t>(component.data() - dosName.data()));
    const std::string entry = entryFor(path.empty() ? "." : path, component, rest, direction);
    if (!path.empty() && path.back() != '/') path += '/';
    path += entry;
  }
  return path;
}

std::string hostPathOfOwnFile(std::string_view dosName) {
  std::size_t part = dosName.size();
  while (part > 0 && !isDosSeparator(dosName[part - 1])) --part;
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
