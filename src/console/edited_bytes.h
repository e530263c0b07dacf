#pragma once
// Keyboard lines typed on a terminal, which sends bytes (POSIX): UTF-8 or
// single bytes, cursor and function keys as escape sequences, each turned
// into keys for the line editor.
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

#include "console/line_editor.h"
#include "text/byte_stream.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace orb {

class TypedBytesEditor {
 public:
  static constexpr std::size_t kMaxLength = kKeyboardLineLength;

  // `utf8`: the keyboard sends UTF-8 and the screen shows it; otherwise both
  // use single bytes, taken as CP437 codes.
  explicit TypedBytesEditor(bool utf8)
      : utf8_(utf8), editor_(utf8 ? ScreenCharset::kUtf8 : ScreenCharset::kTerminal) {}
  // The echo for a screen of this kind; bytes typed are UTF-8 on a UTF-8 one.
  explicit TypedBytesEditor(ScreenCharset screen)
      : utf8_(screen == ScreenCharset::kUtf8), editor_(screen) {}

  // Takes one typed byte and appends to `echo` what the screen must show.
  // True when the byte was Enter (CR, or an LF not straight after a CR, so that
  // CR LF is one Enter). After Enter, line() holds the finished line until the
  // next byte or reset() begins a new one.
  bool feed(unsigned char byte, std::string& echo);

  std::string_view line() const { return editor_.line(); }
  // A new, empty line; a half-typed character or sequence is forgotten.
  void reset();

 private:
  enum class Escape { kNone, kStarted, kCsiBegun, kCsi, kOneMore };
  // A key, or the start of a CSI sent as the one byte 0x9B.
  struct Key {
    EditKey key;
    bool csiStart = false;
  };

  Key keyOfByte(unsigned char byte) const;
  bool press(Key key, bool afterCr, std::string& echo);
  bool inSequence(Key key);

  bool utf8_;
  LineEditor editor_;
  Utf8Decoder decoder_;
  Escape escape_ = Escape::kNone;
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

// Keyboard lines typed as `bytes`, edited by the TypedBytesEditor: each
// line's characters followed by CR LF. `echo` is the screen that shows the
// typing, `screen` what it makes of codes 128 to 255. Bytes typed past Enter
// wait for the next line; the end of typed bytes ends the lines.
class EditedByteLines : public ByteSource {
 public:
  EditedByteLines(TypedBytes& bytes, ByteSink& echo, ScreenCharset screen)
      : bytes_(bytes), echo_(echo), screen_(screen), editor_(screen) {}
  std::string_view next() override;

 private:
  TypedBytes& bytes_;
  ByteSink& echo_;
  ScreenCharset screen_;
  TypedBytesEditor editor_;
  std::string_view typed_;  // bytes typed past Enter, for the next line
  std::string line_;
};

}  // namespace orb
