// The Windows console device on a real console: colours as cell attributes,
// the clear, the glyphs, the starting colour put back, and typed lines. Wine
// gives a program a console only on a terminal, so CTest runs these through
// on_a_terminal.sh; each test makes a screen buffer of its own.

#include "console/console.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "host/windows/console_device.h"
#include "host/windows/unique_handle.h"
#include "memory_file_system.h"

namespace orb {
namespace {

constexpr WORD kStartingAttribute = 0x1E;  // yellow on blue

struct Cell {
  wchar_t glyph;
  WORD attribute;
};

class WindowsConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::SetEnvironmentVariableW(L"NO_COLOR", nullptr);
    ::SetEnvironmentVariableW(L"TERM", nullptr);
    screen_.reset(::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              CONSOLE_TEXTMODE_BUFFER, nullptr));
    ASSERT_TRUE(screen_.valid()) << "no console: run these on a terminal";
    ASSERT_TRUE(::SetConsoleTextAttribute(screen_.get(), kStartingAttribute));
    keyboard_.reset(::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                  nullptr));
    ASSERT_TRUE(keyboard_.valid());
    ::FlushConsoleInputBuffer(keyboard_.get());
  }

  Cell cell(SHORT column, SHORT row) const {
    Cell c{};
    DWORD n = 0;
    ::ReadConsoleOutputCharacterW(screen_.get(), &c.glyph, 1, COORD{column, row}, &n);
    ::ReadConsoleOutputAttribute(screen_.get(), &c.attribute, 1, COORD{column, row}, &n);
    return c;
  }
  WORD currentAttribute() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_.get(), &info);
    return info.wAttributes;
  }
  COORD cursor() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(screen_.get(), &info);
    return info.dwCursorPosition;
  }

  // Keys pressed and let go, as a keyboard gives them.
  void type(std::wstring_view keys) {
    std::vector<INPUT_RECORD> records;
    for (const wchar_t key : keys) {
      INPUT_RECORD record{};
      record.EventType = KEY_EVENT;
      record.Event.KeyEvent.bKeyDown = TRUE;
      record.Event.KeyEvent.wRepeatCount = 1;
      record.Event.KeyEvent.uChar.UnicodeChar = key;
      record.Event.KeyEvent.wVirtualKeyCode = key == L'\r' ? VK_RETURN : key == L'\b' ? VK_BACK : 0;
      records.push_back(record);
      record.Event.KeyEvent.bKeyDown = FALSE;
      records.push_back(record);
    }
    DWORD written = 0;
    ASSERT_TRUE(::WriteConsoleInputW(keyboard_.get(), records.data(),
                                     static_cast<DWORD>(records.size()), &written));
  }

  UniqueHandle screen_;
  UniqueHandle keyboard_;
};

TEST_F(WindowsConsoleTest, ColoursBecomeCellAttributesAndTheStartingOneComesBack) {
  {
    WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
    Console console;
    openConsole(console, device);
    const struct Step {
      int colour;
      WORD attribute;
    } steps[] = {{12, 0x1C}, {132, 0x14}, {7, 0x17}, {15, 0x1F}, {129, 0x11}, {0, 0x10}};
    for (const Step& step : steps) {
      setTextColour(console, step.colour);
      console.output.writeText("A", 0);
    }
    console.output.writeText("\xC9\xCD\x81", 0);  // ╔═ü, by the program's table
    for (SHORT i = 0; i < 6; ++i) {
      EXPECT_EQ(cell(i, 0).glyph, L'A');
      EXPECT_EQ(cell(i, 0).attribute, steps[i].attribute) << steps[i].colour;
    }
    EXPECT_EQ(cell(6, 0).glyph, L'\u2554');
    EXPECT_EQ(cell(7, 0).glyph, L'\u2550');
    EXPECT_EQ(cell(8, 0).glyph, L'\u00FC');
    // What main and the interrupt handlers do at the end.
    device.resetColours();
    EXPECT_EQ(currentAttribute(), kStartingAttribute);
    setTextColour(console, 10);
    EXPECT_EQ(currentAttribute(), 0x1A);
  }
  EXPECT_EQ(currentAttribute(), kStartingAttribute);
}

TEST_F(WindowsConsoleTest, ClearingBlanksEveryCellInTheCurrentColour) {
  WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
  Console console;
  openConsole(console, device);
  console.output.writeText("some text", 0);
  console.output.endLine();
  console.output.writeText("more", 0);
  setTextColour(console, 2);
  clearScreen(console);
  EXPECT_EQ(cursor().X, 0);
  EXPECT_EQ(cursor().Y, 0);
  for (SHORT row = 0; row < 3; ++row) {
    for (SHORT column = 0; column < 80; column += 7) {
      EXPECT_EQ(cell(column, row).glyph, L' ');
      EXPECT_EQ(cell(column, row).attribute, 0x12);
    }
  }
}

TEST_F(WindowsConsoleTest, TheUsageScreenInColour) {
  {
    WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kWhereItWorks);
    Console console;
    openConsole(console, device);
    testing::MemoryFileSystem files;
    runOrbStats("x", console, files, 1);
  }
  const auto rowText = [&](SHORT row, SHORT from, std::size_t length) {
    std::wstring text;
    for (SHORT i = 0; i < static_cast<SHORT>(length); ++i) {
      text += cell(static_cast<SHORT>(from + i), row).glyph;
    }
    return text;
  };
  // Cleared, so the screen starts at the top: blinking red (blink dropped), then cyan.
  EXPECT_EQ(rowText(0, 34, 12), L"Orb Software");
  EXPECT_EQ(cell(34, 0).attribute, 0x14);
  EXPECT_EQ(rowText(2, 36, 8), L"presents");
  EXPECT_EQ(cell(36, 2).attribute, 0x13);
  EXPECT_EQ(rowText(13, 0, 36), L"Thanks for using Orb SysOp Stats!!!!");
  EXPECT_EQ(cell(0, 13).attribute, 0x15);  // magenta
  EXPECT_EQ(currentAttribute(), kStartingAttribute);
}

TEST_F(WindowsConsoleTest, LookingForVirtualTerminalProcessingLeavesNoTrace) {
  for (wchar_t c : std::wstring(L"abc")) {
    DWORD n = 0;
    ::WriteConsoleW(screen_.get(), &c, 1, &n, nullptr);
  }
  const COORD before = cursor();
  const Cell next = cell(before.X, before.Y);
  WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kWhereItWorks);
  EXPECT_EQ(cursor().X, before.X);
  EXPECT_EQ(cursor().Y, before.Y);
  EXPECT_EQ(cell(before.X, before.Y).glyph, next.glyph);
  EXPECT_EQ(cell(before.X + 1, before.Y).glyph, L' ');
}

// NO_COLOR set: a colour changes no cell and writes no escape, which a
// console without escapes would show as characters. Set but empty, it counts
// as not set. TERM=dumb turns colours off as well.
TEST_F(WindowsConsoleTest, NoColorOrADumbTerminalMeansNoColours) {
  ::SetEnvironmentVariableW(L"NO_COLOR", L"1");
  {
    WindowsConsole quiet(keyboard_.get(), screen_.get(), VirtualTerminal::kWhereItWorks);
    Console console;
    openConsole(console, quiet);
    setTextColour(console, 12);
    console.output.writeText("A", 0);
    EXPECT_EQ(cell(0, 0).glyph, L'A');
    EXPECT_EQ(cell(0, 0).attribute, kStartingAttribute);
    EXPECT_EQ(cursor().X, 1);
  }
  ::SetEnvironmentVariableW(L"NO_COLOR", L"");
  {
    WindowsConsole empty(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
    Console console;
    openConsole(console, empty);
    setTextColour(console, 12);
    console.output.writeText("B", 0);
    EXPECT_EQ(cell(1, 0).glyph, L'B');
    EXPECT_EQ(cell(1, 0).attribute, 0x1C);
  }
  ::SetEnvironmentVariableW(L"NO_COLOR", nullptr);
  // TERM=dumb, as a terminal that shows no colours says, on Windows too.
  ::SetEnvironmentVariableW(L"TERM", L"dumb");
  {
    WindowsConsole dumb(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
    Console console;
    openConsole(console, dumb);
    setTextColour(console, 12);
    console.output.writeText("C", 0);
    EXPECT_EQ(cell(2, 0).glyph, L'C');
    EXPECT_EQ(cell(2, 0).attribute, kStartingAttribute);
  }
  ::SetEnvironmentVariableW(L"TERM", nullptr);
}

TEST_F(WindowsConsoleTest, TypedLinesAreReadInCp437) {
  WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
  Console console;
  openConsole(console, device);
  type(L"abx\bc\u00E9\u2554\u20AC\r");
  type(std::wstring(200, L'z') + L"\r");
  LongText line;
  console.keyboard.readField(line);
  EXPECT_EQ(line.view(), "abc\x82\xC9?");  // é and ╔ in CP437; € is not there
  console.keyboard.skipLine();
  console.keyboard.readField(line);
  EXPECT_EQ(line.view(), std::string(126, 'z'));
  console.keyboard.skipLine();
}

// Keys that give no character (an arrow, Esc: 0 here), Tab and Ctrl-A are
// ignored by the program's line editor, as on a POSIX terminal; what it keeps
// is echoed in the starting colour.
TEST_F(WindowsConsoleTest, TypedKeysAreEditedByTheProgramsLineEditor) {
  WindowsConsole device(keyboard_.get(), screen_.get(), VirtualTerminal::kNever);
  Console console;
  openConsole(console, device);
  type(
      std::wstring(L"a\0b\t\x01"
                   L"c\0\u00FCx\b\r",
                   11));
  LongText line;
  console.keyboard.readField(line);
  EXPECT_EQ(line.view(), "abc\x81");
  const std::wstring_view shown = L"abc\u00FC ";
  for (SHORT i = 0; i < static_cast<SHORT>(shown.size()); ++i) {
    EXPECT_EQ(cell(i, 0).glyph, shown[i]) << i;
    EXPECT_EQ(cell(i, 0).attribute, kStartingAttribute) << i;
  }
  EXPECT_EQ(cursor().Y, 1);
}

}  // namespace
}  // namespace orb
