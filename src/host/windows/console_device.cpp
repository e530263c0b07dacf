#include "host/console_device.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "host/interrupts.h"
#include "host/windows/last_error.h"
#include "host/windows/wide_text.h"
#include "host/windows/windows_console.h"

namespace orb {
namespace {

constexpr std::size_t kLargestConsoleWrite = 8192;
constexpr DWORD kKeyboardChunk = 512;
constexpr wchar_t kSaveCursor[] = {L'\x1b', L'7', L'\0'};
constexpr DWORD kTimeForTheInterruptHandler = 2000;  // milliseconds

std::atomic<WindowsConsole*> madeHostConsole{nullptr};

[[noreturn]] void failOnScreen() {
  failFromLastError(IoDirection::kWrite, "", "write", "console");
}

bool noColourWanted() {
  wchar_t first[2];
  // The length of a value that fits, the room needed for one that does not,
  // 0 for one that is empty or not set.
  return ::GetEnvironmentVariableW(L"NO_COLOR", first, 2) > 0;
}

void writeConsoleText(HANDLE output, std::wstring_view text) {
  while (!text.empty()) {
    const auto size = static_cast<DWORD>(std::min(text.size(), kLargestConsoleWrite));
    DWORD written = 0;
    if (!::WriteConsoleW(output, text.data(), size, &written, nullptr)) failOnScreen();
    if (written == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      failOnScreen();
    }
    text.remove_prefix(written);
  }
}

void writeBytes(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto size = static_cast<DWORD>(std::min(bytes.size(), std::size_t{1} << 30));
    DWORD written = 0;
    if (!::WriteFile(output, bytes.data(), size, &written, nullptr)) failOnScreen();
    if (written == 0) {
      ::SetLastError(ERROR_DISK_FULL);
      failOnScreen();
    }
    bytes.remove_prefix(written);
  }
}

// Wine's console takes the flag and then shows the sequences as text. ESC 7
// (save the cursor) leaves the cursor where it was on a console that acts on
// it; where it moves the cursor, the two cells it wrote are put back.
bool sequencesShownAsText(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!::GetConsoleScreenBufferInfo(output, &before)) return true;
  const COORD at = before.dwCursorPosition;
  if (at.X + 2 >= before.dwSize.X) return false;  // no room to look without a wrap: trust the flag
  CHAR_INFO cells[2]{};
  SMALL_RECT area{at.X, at.Y, static_cast<SHORT>(at.X + 1), at.Y};
  if (!::ReadConsoleOutputW(output, cells, COORD{2, 1}, COORD{0, 0}, &area)) return true;
  DWORD written = 0;
  if (!::WriteConsoleW(output, kSaveCursor, 2, &written, nullptr)) return true;
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!::GetConsoleScreenBufferInfo(output, &after)) return true;
  if (after.dwCursorPosition.X == at.X && after.dwCursorPosition.Y == at.Y) return false;
  area = SMALL_RECT{at.X, at.Y, static_cast<SHORT>(at.X + 1), at.Y};
  ::WriteConsoleOutputW(output, cells, COORD{2, 1}, COORD{0, 0}, &area);
  ::SetConsoleCursorPosition(output, at);
  return true;
}

bool switchOnVirtualTerminal(HANDLE output, DWORD mode) {
  if (!::SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
  if (!sequencesShownAsText(output)) return true;
  ::SetConsoleMode(output, mode);
  return false;
}

}  // namespace

WindowsConsole::WindowsConsole(HANDLE input, HANDLE output, VirtualTerminal virtualTerminal) {
  state_.input = input;
  state_.output = output;
  state_.outputIsConsole = ::GetConsoleMode(output, &state_.startingOutputMode) != 0;
  if (state_.outputIsConsole) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(output, &info)) state_.startingAttribute = info.wAttributes;
    state_.attribute = state_.startingAttribute;
    // Line ends, backspace and the wrap at the last column as the textio console expects them.
    const DWORD mode =
        state_.startingOutputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    ::SetConsoleMode(output, mode);
    state_.escapes = !noColourWanted();
    if (state_.escapes && virtualTerminal == VirtualTerminal::kWhereItWorks) {
      state_.virtualTerminal = switchOnVirtualTerminal(output, mode);
    }
  }
  state_.inputIsConsole = ::GetConsoleMode(input, &state_.startingInputMode) != 0;
  if (state_.inputIsConsole) {
    // The console's own line editing, which is the DOS editing; keys arrive
    // as characters, not as escape sequences.
    const DWORD mode = (state_.startingInputMode | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                        ENABLE_PROCESSED_INPUT) &
                       ~static_cast<DWORD>(ENABLE_VIRTUAL_TERMINAL_INPUT);
    ::SetConsoleMode(input, mode);
  }
}

WindowsConsole::~WindowsConsole() {
  restoreStartingState();
  WindowsConsole* self = this;
  madeHostConsole.compare_exchange_strong(self, nullptr);
}

ByteSink& WindowsConsole::screen() {
  return screen_;
}

ByteSource& WindowsConsole::keyboard() {
  return keyboard_;
}

void WindowsConsole::restoreStartingState() const {
  if (state_.outputIsConsole) {
    ::SetConsoleTextAttribute(state_.output, state_.startingAttribute);
    ::SetConsoleMode(state_.output, state_.startingOutputMode);
  }
  if (state_.inputIsConsole) ::SetConsoleMode(state_.input, state_.startingInputMode);
}

void WindowsConsole::Screen::write(std::string_view bytes) {
  // Ctrl-C's "^C" comes after a write, never inside one, and nothing after it.
  InterruptsHeld held;
  if (!state_.outputIsConsole) {
    writeBytes(state_.output, bytes);
    return;
  }
  splitter_.feed(bytes, *this);
}

void WindowsConsole::Screen::text(std::string_view bytes) {
  writeConsoleText(state_.output, utf16OfCp437(bytes));
}

void WindowsConsole::Screen::sequence(std::string_view parameters, char final,
                                      std::string_view whole) {
  if (state_.virtualTerminal) {
    writeConsoleText(state_.output, utf16OfCp437(whole));
    return;
  }
  switch (final) {
    case 'm':
      state_.attribute = attributeAfterSgr(state_.attribute, state_.startingAttribute, parameters);
      if (!::SetConsoleTextAttribute(state_.output, state_.attribute)) failOnScreen();
      break;
    case 'H':
      if (!::SetConsoleCursorPosition(state_.output, COORD{0, 0})) failOnScreen();
      break;
    case 'J':
      if (parameters == "2") clear();
      break;
    default:
      break;  // no sequence of the program's; a console without escapes shows nothing of it
  }
}

// Every cell blank in the current attribute and the cursor at the top left,
// as a DOS screen was cleared.
void WindowsConsole::Screen::clear() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(state_.output, &info)) failOnScreen();
  const auto cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD done = 0;
  if (!::FillConsoleOutputCharacterW(state_.output, L' ', cells, COORD{0, 0}, &done) ||
      !::FillConsoleOutputAttribute(state_.output, state_.attribute, cells, COORD{0, 0}, &done) ||
      !::SetConsoleCursorPosition(state_.output, COORD{0, 0})) {
    failOnScreen();
  }
}

std::string_view WindowsConsole::Keyboard::next() {
  if (state_.inputIsConsole) return nextTyped();
  DWORD got = 0;
  if (!::ReadFile(state_.input, bytes_, sizeof bytes_, &got, nullptr)) {
    // A pipe whose writer has gone has ended, as a file does with a read of nothing.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
    failFromLastError(IoDirection::kRead, "", "read", "keyboard");
  }
  return {bytes_, got};
}

// One edited line (or the next part of a long one), turned into CP437.
std::string_view WindowsConsole::Keyboard::nextTyped() {
  wchar_t wide[kKeyboardChunk + 1];
  for (;;) {
    DWORD length = 0;
    if (carried_ != 0) wide[length++] = carried_;
    carried_ = 0;
    DWORD got = 0;
    if (!::ReadConsoleW(state_.input, wide + length, kKeyboardChunk, &got, nullptr)) {
      failFromLastError(IoDirection::kRead, "", "read", "keyboard");
    }
    if (got == 0) {
      // Ctrl-C and Ctrl-Break break a read off with nothing read, and the
      // handler, on a thread of its own, is ending the program: give it time
      // (a loaded machine may start that thread late) before this counts as
      // the end of the input.
      ::Sleep(kTimeForTheInterruptHandler);
      return {};
    }
    length += got;
    if (wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) carried_ = wide[--length];
    if (length == 0) continue;
    typed_ = cp437OfUtf16(std::wstring_view(wide, length));
    return typed_;
  }
}

ConsoleDevice& hostConsole() {
  static WindowsConsole console(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                VirtualTerminal::kWhereItWorks);
  madeHostConsole = &console;
  return console;
}

void restoreHostConsole() {
  if (const WindowsConsole* console = madeHostConsole.load()) console->restoreStartingState();
}

void writeOnStandardOutput(std::string_view ascii) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  DWORD written = 0;
  if (::GetConsoleMode(output, &mode)) {
    const std::wstring wide = utf16OfCp437(ascii);
    ::WriteConsoleW(output, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(output, ascii.data(), static_cast<DWORD>(ascii.size()), &written, nullptr);
  }
}

}  // namespace orb
