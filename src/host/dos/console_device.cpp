#include "host/console_device.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "console/edited_keys.h"
#include "failure/failure.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_runtime.h"
#include "host/errors.h"

namespace orb {
namespace {

// The value of `name` in the environment the PSP points to; empty when unset.
std::string environmentValue(std::string_view name) {
  // The word at PSP offset 2Ch is the environment's segment, low byte first; it lies outside the
  // data segment, hence the far reads.
  const std::uint16_t environment = static_cast<std::uint16_t>(
      dos::farByte(dosPspSegment, 0x2c) | (dos::farByte(dosPspSegment, 0x2d) << 8));
  if (environment == 0) return {};
  std::uint16_t at = 0;
  // The environment is a run of NUL-ended NAME=value strings, and an empty string closes it, so a
  // zero byte where an entry should start ends the search.
  while (at < 0x7fff && dos::farByte(environment, at) != 0) {
    std::uint16_t matched = 0;
    while (matched < name.size() && dos::farByte(environment, at + matched) == name[matched]) {
      ++matched;
    }
    // The '=' must follow directly: a search for TERM passes over TERMINAL=x, because the byte
    // after the match is 'I'.
    if (matched == name.size() && dos::farByte(environment, at + matched) == '=') {
      std::string value;
      for (at += matched + 1; dos::farByte(environment, at) != 0; ++at) {
        value.push_back(static_cast<char>(dos::farByte(environment, at)));
      }
      return value;
    }
    while (dos::farByte(environment, at) != 0) ++at;
    ++at;
  }
  return {};
}

// Standard output or input as DOS gives it: a file, a device, a pipe's file.
class HandleSink : public ByteSink {
 public:
  explicit HandleSink(std::uint16_t handle) : handle_(handle) {}
  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const std::size_t part = bytes.size() < 0x8000 ? bytes.size() : 0x8000;
      dos::Registers r;
      r.ax = 0x4000;
      r.bx = handle_;
      r.cx = static_cast<std::uint16_t>(part);
      r.dx = dos::offsetOf(bytes.data());
      if (!dos::callDos(r))
        failFromHostError(dos::errorOf(r), IoDirection::kWrite, "", "write", "console");
      if (r.ax < part) {
        failFromHostError(HostError{HostErrorKind::kDiskFull}, IoDirection::kWrite, "", "write",
                          "console");
      }
      bytes.remove_prefix(part);
    }
  }

 private:
  std::uint16_t handle_;
};

class HandleSource : public ByteSource {
 public:
  explicit HandleSource(std::uint16_t handle) : handle_(handle) {}
  // The view points into buffer_ and holds only until the next call; at end of file DOS reads 0
  // bytes and the view is empty.
  std::string_view next() override {
    dos::Registers r;
    r.ax = 0x3f00;
    r.bx = handle_;
    r.cx = sizeof buffer_;
    r.dx = dos::offsetOf(buffer_);
    if (!dos::callDos(r))
      failFromHostError(dos::errorOf(r), IoDirection::kRead, "", "read", "keyboard");
    return {buffer_, r.ax};
  }

 private:
  std::uint16_t handle_;
  char buffer_[256]{};
};

// The screen through the video BIOS: each character at the cursor in the
// current attribute, wrapping after the last column and scrolling below the
// last row, the new row blank in the current attribute.
class BiosScreen : public ByteSink {
 public:
  BiosScreen() {
    dos::Registers mode;
    mode.ax = 0x0f00;
    dos::callVideo(mode);
    columns_ = mode.ax >> 8;
    page_ = mode.bx >> 8;
    // EGA and later know their rows (INT 10h 1130h); the others have 25.
    dos::Registers font;
    font.ax = 0x1130;
    font.dx = 24;
    dos::callVideo(font);
    rows_ = (font.dx & 0xff) + 1;
    if (columns_ == 0) columns_ = 80;
    dos::Registers cursor;
    cursor.ax = 0x0300;
    cursor.bx = static_cast<std::uint16_t>(page_ << 8);
    dos::callVideo(cursor);
    row_ = cursor.dx >> 8;
    column_ = cursor.dx & 0xff;
    dos::Registers cell;
    cell.ax = 0x0800;
    cell.bx = static_cast<std::uint16_t>(page_ << 8);
    dos::callVideo(cell);
    // The blink bit is no part of the starting colour, but the screen gets
    // it back at the end.
    screenAttribute_ = static_cast<std::uint8_t>(cell.ax >> 8);
    startAttribute_ = static_cast<std::uint8_t>(screenAttribute_ & 0x7f);
    attribute_ = startAttribute_;
  }

  // Ctrl-C or Ctrl-Break ends the run once what was written shows.
  void write(std::string_view bytes) override {
    for (const char c : bytes) put(static_cast<unsigned char>(c));
    placeCursor();
    dos::endIfBreakPressed();
  }

  void setColour(TextColour colour) {
    attribute_ = static_cast<std::uint8_t>((startAttribute_ & 0x70) | (colour.colour & 0x0f) |
                                           (colour.blink ? 0x80 : 0));
  }
  // The screen's own attribute, blink included, for what the shell writes
  // next: the cells from the cursor to the end of the screen, blank as every
  // end leaves them, take it (the BIOS teletype keeps a cell's attribute).
  void giveBackColours() {
    attribute_ = screenAttribute_;
    dos::Registers r;
    r.ax = 0x0920;
    r.bx = static_cast<std::uint16_t>((page_ << 8) | attribute_);
    r.cx = static_cast<std::uint16_t>(columns_ - column_);
    dos::callVideo(r);
    if (row_ + 1 >= rows_) return;
    r.ax = 0x0600;
    r.bx = static_cast<std::uint16_t>(attribute_ << 8);
    r.cx = static_cast<std::uint16_t>((row_ + 1) << 8);
    r.dx = static_cast<std::uint16_t>(((rows_ - 1) << 8) | (columns_ - 1));
    dos::callVideo(r);
  }

  void clear() {
    dos::Registers r;
    // A scroll count of 0 blanks the whole window. The corner is packed as row and column, 184Fh
    // for 25 by 80. The cursor is not moved by this call, so it is placed afterwards.
    r.ax = 0x0600;
    r.bx = static_cast<std::uint16_t>(attribute_ << 8);
    r.cx = 0;
    r.dx = static_cast<std::uint16_t>(((rows_ - 1) << 8) | (columns_ - 1));
    dos::callVideo(r);
    row_ = 0;
    column_ = 0;
    placeCursor();
  }

 private:
  void put(unsigned char c) {
    switch (c) {
      case '\r':
        column_ = 0;
        return;
      case '\n':
        nextRow();
        return;
      case '\b':
        if (column_ > 0) --column_;
        return;
      default:
        break;
    }
    // Function 09h writes at the cursor without advancing it, so the cursor is set before each
    // character and the advance is kept in row_ and column_.
    placeCursor();
    dos::Registers r;
    r.ax = static_cast<std::uint16_t>(0x0900 | c);
    r.bx = static_cast<std::uint16_t>((page_ << 8) | attribute_);
    r.cx = 1;
    dos::callVideo(r);
    if (++column_ >= columns_) {
      column_ = 0;
      nextRow();
    }
  }

  // On the last row the text moves up and row_ stays, so row_ never reaches rows_.
  void nextRow() {
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    dos::Registers r;
    r.ax = 0x0601;
    r.bx = static_cast<std::uint16_t>(attribute_ << 8);
    r.cx = 0;
    r.dx = static_cast<std::uint16_t>(((rows_ - 1) << 8) | (columns_ - 1));
    dos::callVideo(r);
  }

  void placeCursor() {
    dos::Registers r;
    r.ax = 0x0200;
    r.bx = static_cast<std::uint16_t>(page_ << 8);
    r.dx = static_cast<std::uint16_t>((row_ << 8) | column_);
    dos::callVideo(r);
  }

  unsigned columns_ = 80;
  unsigned rows_ = 25;
  unsigned page_ = 0;
  unsigned row_ = 0;
  unsigned column_ = 0;
  std::uint8_t screenAttribute_ = 7;
  std::uint8_t startAttribute_ = 7;
  std::uint8_t attribute_ = 7;
};

// The keyboard through the BIOS: a key's character as code page 437 has it;
// Ctrl-C and Ctrl-Break end the run.
class BiosKeys : public KeyPresses {
 public:
  EditKey nextKey() override {
    dos::endIfBreakPressed();
    const std::uint16_t key = dos::readKey();
    // Ctrl-Break puts 0000h into the buffer.
    if (key == 0) dos::endIfBreakPressed();
    const auto character = static_cast<unsigned char>(key & 0xff);
    constexpr unsigned char kControlC = 3;
    if (character == kControlC) dos::endAfterBreak();
    return keyOfCp437(character);
  }
};

class DosConsole : public ConsoleDevice {
 public:
  DosConsole()
      : screenIsConsole_(dos::isConsole(1, dos::kConsoleOutput)),
        keyboardIsConsole_(dos::isConsole(0, dos::kConsoleInput)),
        colours_(
            coloursShown(screenIsConsole_, environmentValue("NO_COLOR"), environmentValue("TERM"))),
        editedLines_(keys_, bios_, ScreenCharset::kCp437) {}

  ByteSink& screen() override { return screenIsConsole_ ? static_cast<ByteSink&>(bios_) : output_; }
  ByteSource& keyboard() override {
    return keyboardIsConsole_ ? static_cast<ByteSource&>(editedLines_) : input_;
  }
  void setColour(TextColour colour) override {
    if (colours_) bios_.setColour(colour);
  }
  void clearScreen() override {
    if (colours_) bios_.clear();
  }
  bool breakKeyPressed() override { return dos::breakKeyPressed(); }
  void resetColours() noexcept override {
    if (colours_) bios_.giveBackColours();
  }

 private:
  bool screenIsConsole_;
  bool keyboardIsConsole_;
  bool colours_;
  BiosScreen bios_;
  BiosKeys keys_;
  HandleSink output_{1};
  HandleSource input_{0};
  EditedKeyLines editedLines_;
};

}  // namespace

// Built on the first call, which is when the handles, the environment and the video state are
// queried.
ConsoleDevice& hostConsole() {
  static DosConsole console;
  return console;
}

}  // namespace orb
