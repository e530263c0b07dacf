#pragma once
// Typing one keyboard line key by key, as on a DOS screen: characters go in
// at the end and are echoed, Backspace takes the last one back, Enter ends the
// line. The line holds CP437 codes and never a control code.
//
// Escape sequences from cursor and function keys are dropped whole: CSI
// (ESC [ or, in 8-bit mode, byte 0x9B; parameters and intermediates 0x20-0x3F,
// then a final byte 0x40-0x7E), SS3 (ESC O and one byte) and the Linux
// console's F1 to F5 (ESC [ [ and one byte). ESC followed by a
// character that could be stored is an Alt key and is dropped with it; ESC ESC
// drops the first ESC and starts anew with the second. A control code where a
// sequence cannot go on ends it and then acts as itself, so Enter and
// Backspace are never lost: ESC then Enter ends the line.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "text/byte_stream.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace orb {

// The most characters a keyboard line holds, however it is typed or piped in;
// further ones are neither shown nor stored.
inline constexpr std::size_t kKeyboardLineLength = 126;

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = kKeyboardLineLength;

  // `utf8`: the keyboard sends UTF-8 and the screen shows it; otherwise both
  // use single bytes, taken as CP437 codes.
  explicit LineEditor(bool utf8) : utf8_(utf8) {}
  // The echo for a screen of this kind; bytes typed are UTF-8 on a UTF-8 one.
  explicit LineEditor(ScreenCharset screen)
      : utf8_(screen == ScreenCharset::kUtf8),
        echoCharset_(screen == ScreenCharset::kCp437 ? screen : ScreenCharset::kTerminal) {}

  // Takes one typed byte and appends to `echo` what the screen must show.
  // True when the byte was Enter (CR, or an LF not straight after a CR, so that
  // CR LF is one Enter). After Enter, line() holds the finished line until the
  // next byte or reset() begins a new one.
  bool feed(unsigned char byte, std::string& echo);

  // Takes the character of one key pressed, from a keyboard that delivers
  // keys rather than bytes (no escape sequences, so ESC is ignored as every
  // other control code but Backspace, Delete, Enter and LF); otherwise as feed.
  bool press(char32_t character, std::string& echo);

  std::string_view line() const { return line_; }
  // A new, empty line; a half-typed character or sequence is forgotten.
  void reset();

 private:
  enum class Escape { kNone, kStarted, kCsiBegun, kCsi, kOneMore };
  enum class KeyKind { kChar, kControl, kCsiStart };
  struct Key {
    KeyKind kind;
    unsigned char code;  // the CP437 code to store, or the control code
  };

  void beginKey();
  Key keyOfUnicode(char32_t c) const;
  Key keyOfByte(unsigned char byte) const;
  bool press(Key key, bool afterCr, std::string& echo);
  bool inSequence(Key key);

  bool utf8_;
  ScreenCharset echoCharset_ = ScreenCharset::kTerminal;
  Utf8Decoder decoder_;
  Escape escape_ = Escape::kNone;
  std::string line_;
  bool finished_ = false;
  bool endedByCr_ = false;
};

// A keyboard that delivers keys: what the host answers when asked which
// key came.
class KeyPresses {
 public:
  virtual ~KeyPresses() = default;
  // The character of the next key pressed; U+0000 for a key that gives none
  // (an arrow, Shift, a function key). Waits for a key.
  virtual char32_t nextKey() = 0;
};

// A keyboard that delivers the bytes a terminal sends (UTF-8 or single
// bytes, cursor keys as escape sequences): what the host answers when asked
// what was typed.
class TypedBytes {
 public:
  virtual ~TypedBytes() = default;
  // The next bytes typed, waiting for at least one; empty when the keyboard
  // has gone (a terminal hung up). Should the screen have been another's
  // meanwhile (a stop and a continue), `showLineAgain` first shows the line
  // typed so far once more.
  virtual std::string_view nextBytes(const std::function<void()>& showLineAgain) = 0;
};

// Keyboard lines typed on `keys` (key by key) or `bytes` (as a terminal
// sends them), edited by the LineEditor: each line's characters followed by
// CR LF. `echo` is the screen that shows the typing, `screen` what it makes
// of codes 128 to 255. Bytes typed past Enter wait for the next line; the end
// of typed bytes ends the lines.
class EditedLines : public ByteSource {
 public:
  EditedLines(KeyPresses& keys, ByteSink& echo, ScreenCharset screen)
      : keys_(&keys), echo_(echo), screen_(screen), editor_(screen) {}
  EditedLines(TypedBytes& bytes, ByteSink& echo, ScreenCharset screen)
      : bytes_(&bytes), echo_(echo), screen_(screen), editor_(screen) {}
  std::string_view next() override;

 private:
  std::string_view finishedLine();

  KeyPresses* keys_ = nullptr;
  TypedBytes* bytes_ = nullptr;
  ByteSink& echo_;
  ScreenCharset screen_;
  LineEditor editor_;
  std::string_view typed_;  // bytes typed past Enter, for the next line
  std::string line_;
};

}  // namespace orb
