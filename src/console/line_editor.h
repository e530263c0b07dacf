#pragma once
// Typing one keyboard line key by key, as on a DOS screen: characters go in
// at the end and are echoed, Backspace takes the last one back, Enter ends the
// line. The line holds CP437 codes and never a control code.
//
// This is the core that every keyboard feeds: keys from a console
// (edited_keys.h) or the bytes a terminal sends (edited_bytes.h), each
// turned into EditKeys first.

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_stream.h"
#include "text/cp437.h"

namespace orb {

// The most characters a keyboard line holds, however it is typed or piped in;
// further ones are neither shown nor stored.
inline constexpr std::size_t kKeyboardLineLength = 126;

// One key as the editor takes it.
struct EditKey {
  enum class Kind : unsigned char { kChar, kControl };
  Kind kind;
  unsigned char code;  // the CP437 code to store (never a control code), or the control code
};

// The key of a Unicode character: a control code as itself, a C1 control as
// one code that is ignored, a character CP437 lacks (or holds only as the
// glyph of a control code, such as ☺) as '?'.
EditKey keyOfUnicode(char32_t c);

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = kKeyboardLineLength;

  // `echo`: what the screen that shows the typing makes of codes 128 to 255.
  explicit LineEditor(ScreenCharset echo) : echo_(echo) {}

  // A key begins: after Enter, the finished line gives way to a new one.
  // True when the key before was the CR of an Enter, so that an LF now can
  // be taken as the rest of CR LF.
  bool beginKey();

  // Takes one key and appends to `echo` what the screen must show. True
  // when it was Enter: CR, or LF unless `afterCr` (the LF of CR LF). Backspace and Delete
  // take the last character back; other control codes are ignored. After
  // Enter, line() holds the finished line until the next key or reset().
  bool press(EditKey key, bool afterCr, std::string& echo);

  std::string_view line() const { return line_; }
  // A new, empty line.
  void reset();

 private:
  ScreenCharset echo_;
  std::string line_;
  bool finished_ = false;
  bool endedByCr_ = false;
};

// What a feeder of the editor does after each key or run of typed bytes:
// writes `shown` to the screen and clears it; once `entered`, puts `line`
// with CR LF in `held`, the feeder's next line. Returns `entered`.
bool finishKeys(ByteSink& screen, std::string& shown, bool entered, std::string_view line,
                std::string& held);

}  // namespace orb
