/*
 * Checks the path functions on strings alone, with no file created: CP437 to UTF-8, the directory
 * part, and the UTF-16 form with its long-name prefix. The expected result for the long relative
 * name is built from the process's current directory, which must not change meanwhile.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/windows/wide_text.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

TEST(WindowsHostPath, NamesStayAsWrittenInUnicode) {
  EXPECT_EQ(hostPathFor("C:\\TRIBBS\\mwork\\callers.log"), "C:\\TRIBBS\\mwork\\callers.log");
  EXPECT_EQ(hostPathFor("Z:/bbs//display\\MyStats.bbs"), "Z:/bbs//display\\MyStats.bbs");
  EXPECT_EQ(hostPathFor("orbstats.cfg"), "orbstats.cfg");
  // 0x81 is ü in code page 437 (and nothing at all in the ANSI code page 1252).
  EXPECT_EQ(hostPathFor("C:\\Z\x81rich\\\xC9.bbs"), "C:\\Z\xC3\xBCrich\\\xE2\x95\x94.bbs");
}

TEST(WindowsHostPath, DirectoryOfAPath) {
  const struct Case {
    const char* path;
    const char* directory;
  } cases[] = {
      {"C:\\TRIBBS\\display\\MyStats.bbs", "C:\\TRIBBS\\display"},
      {"C:/TRIBBS/x", "C:/TRIBBS"},
      {"C:\\x", "C:\\"},
      {"C:x", "C:"},
      {"\\x", "\\"},
      {"display\\x", "display"},
      {"x", "."},
      {"\\\\?\\C:\\a\\x", "\\\\?\\C:\\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(hostDirectoryOf(c.path), c.directory) << c.path;
}

TEST(WindowsHostPath, LongNamesBecomeAbsoluteWithThePrefix) {
  EXPECT_EQ(win32PathOf("C:\\TRIBBS\\Z\xC3\xBCrich"), L"C:\\TRIBBS\\Z\u00FCrich");
  // 3 + 256 = 259 characters, MAX_PATH - 1: the longest name that is left without the prefix.
  const std::string exactlyMaxPath = "C:\\" + std::string(MAX_PATH - 4, 'a');
  EXPECT_EQ(win32PathOf(exactlyMaxPath), utf16OfUtf8(exactlyMaxPath));

  // 310 characters as written, so it gets the prefix even where resolving ".." brings it under the
  // limit.
  const std::string deep = std::string(150, 'd') + "/../" + std::string(150, 'e') + "/x.bbs";
  wchar_t current[MAX_PATH];
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, current);
  ASSERT_GT(length, 0u);
  std::wstring expected = L"\\\\?\\" + std::wstring(current, length);
  // A drive's root, such as "C:\", already ends in its separator.
  if (expected.back() != L'\\') expected += L'\\';
  expected += std::wstring(150, L'e') + L"\\x.bbs";
  EXPECT_EQ(win32PathOf(deep), expected);

  // The share's own leading "\\" gives way to "\\?\UNC\".
  const std::string share = "\\\\server\\bbs\\" + std::string(260, 'f');
  EXPECT_EQ(win32PathOf(share), L"\\\\?\\UNC\\server\\bbs\\" + std::wstring(260, L'f'));
  // Already prefixed, so it comes back before GetFullPathNameW is reached.
  const std::string prefixed = "\\\\?\\C:\\" + std::string(300, 'g');
  EXPECT_EQ(win32PathOf(prefixed), utf16OfUtf8(prefixed));
}

}  // namespace
}  // namespace orb
