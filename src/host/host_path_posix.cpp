/*
 * Turns a DOS name into a POSIX path one component at a time. hostPathFor drops a drive letter,
 * splits at either slash and asks entryFor how the component is spelt on disk, looking in the path
 * built so far. Nothing is remembered between calls, so the result follows the directories as they
 * change.
 */
#include <sys/stat.h>

#include <cerrno>

#include "host/host_path.h"
#include "host/retry_interrupted.h"
#include "host/unique_fd.h"
#include "textio/text.h"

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

std::string entryFor(const std::string& directory, const std::string& component) {
  const std::string exact = directory + "/" + component;
  struct stat info {};
  // lstat does not follow links, so a dangling link of exactly this name still counts as present.
  if (retryInterrupted([&] { return ::lstat(exact.c_str(), &info); }) == 0) return component;

  UniqueDir listing;
  do {
    listing.reset(::opendir(directory.c_str()));
  } while (!listing && errno == EINTR);
  if (!listing) return component;
  std::string best;
  bool found = false;
  while (const dirent* entry = ::readdir(listing.get())) {
    const std::string_view name(entry->d_name);
    // readdir promises no order, so the lowest name by bytes is kept: of Callers.Log and
    // CALLERS.LOG the second wins, as 'A' sorts before 'a'.
    if (equalIgnoringAsciiCase(name, component) && (!found || name < best)) {
      best = name;
      found = true;
    }
  }
  return found ? best : component;
}

}  // namespace

std::string hostPathFor(std::string_view dosName) {
  std::size_t i = 0;
  if (dosName.size() >= 2 && dosName[1] == ':' &&
      ((dosName[0] >= 'A' && dosName[0] <= 'Z') || (dosName[0] >= 'a' && dosName[0] <= 'z'))) {
    i = 2;
  }
  const bool fromRoot = i < dosName.size() && isSeparator(dosName[i]);
  std::string path = fromRoot ? "/" : "";
  while (i < dosName.size()) {
    while (i < dosName.size() && isSeparator(dosName[i])) ++i;
    const std::size_t start = i;
    while (i < dosName.size() && !isSeparator(dosName[i])) ++i;
    if (i == start) continue;
    const std::string component(dosName.substr(start, i - start));
    // An empty path is looked up as "." but stays empty itself, so "c:bbs" becomes "BBS" and not
    // "./BBS" where the entry is BBS.
    const std::string entry = entryFor(path.empty() ? "." : path, component);
    if (!path.empty() && path.back() != '/') path += '/';
    path += entry;
  }
  return path;
}

std::string hostDirectoryOf(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

}  // namespace orb
