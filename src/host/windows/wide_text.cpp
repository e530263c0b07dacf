#include "host/windows/wide_text.h"

#include <windows.h>

#include "textio/cp437.h"

namespace orb {
namespace {

bool isHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::wstring utf16OfCp437(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Every glyph of the table lies in the Basic Multilingual Plane.
    wide += code < 128 ? static_cast<wchar_t>(code) : static_cast<wchar_t>(unicodeOfCp437(code));
  }
  return wide;
}

std::string cp437OfUtf16(std::wstring_view text) {
  std::string codes;
  codes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      codes += '?';  // past U+FFFF: nothing in code page 437
      ++i;
      continue;
    }
    const int code = cp437OfUnicode(static_cast<char32_t>(text[i]));
    codes += code < 0 ? '?' : static_cast<char>(code);
  }
  return codes;
}

std::wstring utf16OfUtf8(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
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
