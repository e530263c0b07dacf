#include "host/console_device.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <string>

#include "host/interrupts.h"
#include "host/windows/console_device.h"
#include "host/windows/last_error.h"
#include "host/windows/wide_text.h"

namespace orb {
namespace {

constexpr std::size_t kLargestConsoleWrite = 8192;
constexpr DWORD kKeyboardChunk = 64;  // input events read at once
constexpr wchar_t kSaveCursor[] = {L'\x1b', L'7', L'\0'};

std::atomic<WindowsConsole*> madeHostConsole{nullptr};

[[noreturn]] void failOnScreen() {
  failFromLastError(IoDirection::kWrite, "", "write", "console");
}

// The variable's value, empty when it is not set.
std::string environmentValue(std::string_view name) {
  const std::wstring wideName = utf16OfUtf8(name);
  const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
  if (needed == 0) return {};
  std::wstring value(needed, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
  value.resize(length < needed ? length : 0);
  return utf8OfUtf16(value);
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
    // Line ends, backspace and the wrap at the last column as the rules' console expects them.
    const DWORD mode =
        state_.startingOutputMode | ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    ::SetConsoleMode(output, mode);
    state_.colours = coloursShown(true, environmentValue);
    if (state_.colours && virtualTerminal == VirtualTerminal::kWhereItWorks) {
      state_.virtualTerminal = switchOnVirtualTerminal(output, mode);
    }
  }
  // A pipe or a file has no console mode (GetFileType calls a null device a
  // character device too, so it cannot tell).
  state_.inputIsConsole = ::GetConsoleMode(input, &state_.startingInputMode) != 0;
  if (state_.inputIsConsole) {
    // Keys one by one, without the console's own editing and echo; Ctrl-C
    // stays the system's, which calls the interrupt handler.
    const DWORD mode =
        (state_.startingInputMode | ENABLE_PROCESSED_INPUT) &
        ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT);
    ::SetConsoleMode(input, mode);
  }
}

WindowsConsole::~WindowsConsole() {
  resetColours();
  restoreStartingModes();
  WindowsConsole* self = this;
  madeHostConsole.compare_exchange_strong(self, nullptr);
}

ByteSink& WindowsConsole::screen() {
  return screen_;
}

ByteSource& WindowsConsole::keyboard() {
  if (state_.inputIsConsole) return editedLines_;
  return redirected_;
}

void WindowsConsole::setColour(TextColour colour) {
  if (!state_.colours) return;
  if (state_.virtualTerminal) {
    writeConsoleText(state_.output, wideOfCp437(colourSequence(colour)));
    return;
  }
  // A cell attribute has no blink; bits 0 to 3 are the PC's own colour bits.
  state_.attribute = static_cast<WORD>((state_.attribute & ~WORD{0x0F}) | colour.colour);
  if (!::SetConsoleTextAttribute(state_.output, state_.attribute)) failOnScreen();
}

// Every cell blank in the current attribute and the cursor at the top left,
// as a DOS screen was cleared.
void WindowsConsole::clearScreen() {
  if (!state_.colours) return;
  if (state_.virtualTerminal) {
    writeConsoleText(state_.output, wideOfCp437(kClearSequence));
    return;
  }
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

void WindowsConsole::resetColours() noexcept {
  if (!state_.outputIsConsole || !state_.colours) return;
  if (state_.virtualTerminal) {
    // Widened here: no memory is taken, as the Ctrl-C handler needs.
    wchar_t reset[kResetColours.size()];
    std::copy(kResetColours.begin(), kResetColours.end(), reset);
    DWORD written = 0;
    ::WriteConsoleW(state_.output, reset, static_cast<DWORD>(kResetColours.size()), &written,
                    nullptr);
  }
  ::SetConsoleTextAttribute(state_.output, state_.startingAttribute);
}

void WindowsConsole::restoreStartingModes() const noexcept {
  if (state_.outputIsConsole) ::SetConsoleMode(state_.output, state_.startingOutputMode);
  if (state_.inputIsConsole) ::SetConsoleMode(state_.input, state_.startingInputMode);
}

void WindowsConsole::ScreenSink::write(std::string_view bytes) {
  // Ctrl-C's "^C" comes after a write, never inside one, and nothing after it.
  InterruptsHeld held;
  if (!state_.outputIsConsole) {
    writeBytes(state_.output, bytes);
    return;
  }
  writeConsoleText(state_.output, wideOfCp437(bytes));
}

void WindowsConsole::Echo::write(std::string_view bytes) {
  if (state_.outputIsConsole) {
    screen_.write(bytes);
    return;
  }
  if (!opened_) {
    console_.reset(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr));
    opened_ = true;
  }
  if (!console_.valid()) return;
  InterruptsHeld held;
  writeConsoleText(console_.get(), wideOfCp437(bytes));
}

std::string_view WindowsConsole::RedirectedInput::next() {
  DWORD got = 0;
  if (!::ReadFile(state_.input, bytes_, sizeof bytes_, &got, nullptr)) {
    // A pipe whose writer has gone has ended, as a file does with a read of nothing.
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
    failFromLastError(IoDirection::kRead, "", "read", "keyboard");
  }
  return {bytes_, got};
}

// Each key pressed (its repeats too) as its character; a key that gives none
// (an arrow, Shift, Ctrl, Esc) as U+0000, and the events of letting go and of
// the mouse or the window not at all.
EditKey WindowsConsole::Keys::nextKey() {
  while (pending_.empty()) {
    INPUT_RECORD records[kKeyboardChunk];
    DWORD got = 0;
    if (!::ReadConsoleInputW(state_.input, records, kKeyboardChunk, &got)) {
      failFromLastError(IoDirection::kRead, "", "read", "keyboard");
    }
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT || !records[i].Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      const auto unit = static_cast<char16_t>(key.uChar.UnicodeChar);
      char32_t character = unit;
      if (unit >= 0xD800 && unit <= 0xDBFF) {
        highSurrogate_ = static_cast<wchar_t>(unit);
        continue;
      }
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (highSurrogate_ == 0) continue;
        character = 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) +
                    (static_cast<char32_t>(unit) - 0xDC00);
      }
      highSurrogate_ = 0;
      pending_.append(std::max<WORD>(key.wRepeatCount, 1), character);
    }
  }
  const char32_t key = pending_.front();
  pending_.erase(0, 1);
  return keyOfUnicode(key);
}

ConsoleDevice& hostConsole() {
  static WindowsConsole console(::GetStdHandle(STD_INPUT_HANDLE), ::GetStdHandle(STD_OUTPUT_HANDLE),
                                VirtualTerminal::kWhereItWorks);
  madeHostConsole = &console;
  return console;
}

void restoreHostConsoleModes() {
  if (const WindowsConsole* console = madeHostConsole.load()) console->restoreStartingModes();
}

void writeOnStandardHandle(DWORD which, std::string_view text) noexcept {
  const HANDLE handle = ::GetStdHandle(which);
  DWORD mode = 0;
  DWORD written = 0;
  if (!::GetConsoleMode(handle, &mode)) {
    ::WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    return;
  }
  wchar_t wide[128];
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), std::size(wide));
    for (std::size_t i = 0; i < count; ++i) {
      wide[i] = static_cast<wchar_t>(unicodeOfCp437(static_cast<unsigned char>(text[i])));
    }
    ::WriteConsoleW(handle, wide, static_cast<DWORD>(count), &written, nullptr);
    text.remove_prefix(count);
  }
}

bool standardHandleIsConsole(DWORD which) noexcept {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(which), &mode) != 0;
}

void writeOnStandardOutput(std::string_view text) {
  writeOnStandardHandle(STD_OUTPUT_HANDLE, text);
}

}  // namespace orb
