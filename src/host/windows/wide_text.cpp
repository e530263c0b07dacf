/*
 * Converts text for the wide Win32 calls: CP437 through the program's own table, UTF-8 through the
 * system's converters.
 */
#include "host/windows/wide_text.h"

#include <windows.h>

#include "text/cp437.h"

namespace orb {
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

std::wstring wideOfCp437(std::string_view text) {
  const std::u16string utf16 = utf16OfCp437(text);
  return {utf16.begin(), utf16.end()};
}

std::wstring utf16OfUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The first call only measures, the second fills a string of that length. With the size given,
  // no terminating null is counted. Empty text has returned already, because the call fails on
  // size 0.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string utf8OfUtf16(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

}  // namespace orb
