#pragma once
// Keyboard lines typed on a console that delivers keys (Windows, DOS): each
// key straight into the line editor, with no escape sequences to take apart.

#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "text/byte_stream.h"
#include "text/cp437.h"

namespace orb {

// A keyboard that delivers keys: what the host answers when asked which
// key came.
class KeyPresses {
 public:
  virtual ~KeyPresses() = default;
  // The next key pressed, waiting for one: keyOfUnicode of its character, or
  // keyOfCp437 of its code. A key that gives no character (an arrow, Shift,
  // a function key) is the control code 0, which the editor ignores as it
  // does Esc, Tab and every control code but Backspace, Delete, Enter and LF.
  virtual EditKey nextKey() = 0;
};

// The key of a code of code page 437, as a PC's keyboard gives it.
constexpr EditKey keyOfCp437(unsigned char code) {
  return {isControlCode(code) ? EditKey::Kind::kControl : EditKey::Kind::kChar, code};
}

// Keyboard lines typed on `keys`, edited by the LineEditor: each line's
// characters followed by CR LF; CR and LF each end a line. `echo` is the
// screen that shows the typing, `screen` what it makes of codes 128 to 255.
class EditedKeyLines : public ByteSource {
 public:
  EditedKeyLines(KeyPresses& keys, ByteSink& echo, ScreenCharset screen)
      : keys_(keys), echo_(echo), editor_(screen) {}
  std::string_view next() override;

 private:
  KeyPresses& keys_;
  ByteSink& echo_;
  LineEditor editor_;
  std::string line_;
};

}  // namespace orb
