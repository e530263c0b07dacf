// On Windows the program's DOS names are Windows names already: drive letters,
// "\" and "/" and letter case are left to the system. Only the characters
// change, from code page 437 to Unicode.

#include <windows.h>

#include "files/dos_paths.h"
#include "host/windows/wide_text.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

constexpr std::size_t kLongestPlainName = MAX_PATH - 1;

bool startsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::wstring fullPathOf(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

}  // namespace

std::string hostPathFor(std::string_view dosName, IoDirection /*direction*/) {
  return utf8OfUtf16(wideOfCp437(dosName));
}

// No name is looked up by letter case here.
std::string hostPathOfOwnFile(std::string_view dosName) {
  return hostPathFor(dosName);
}

// Host paths are DOS names in UTF-8: the separators and the drive are DOS's.
std::string hostDirectoryOf(const std::string& hostPath) {
  return dosDirectoryOf(hostPath);
}

std::wstring win32PathOf(const std::string& hostPath) {
  std::wstring path = utf16OfUtf8(hostPath);
  if (path.size() <= kLongestPlainName || startsWith(path, L"\\\\?\\")) return path;
  // The prefix turns off the system's own clean-up of a name, so it is done
  // first: "/" to "\", "." and "..", the drive's current directory.
  std::wstring full = fullPathOf(path);
  if (startsWith(full, L"\\\\?\\") || startsWith(full, L"\\\\.\\")) return full;
  if (startsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

bool hostNamesAreDosNames() {
  return false;
}

}  // namespace orb
