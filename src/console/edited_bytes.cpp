/*
 * Turns typed bytes into keys, drops escape sequences and hands the rest to the line editor. Each
 * byte, or each character decoded from UTF-8, goes to press(), where inSequence() moves escape_
 * along and claims what belongs to a sequence. EditedByteLines feeds bytes until Enter and keeps
 * the remainder in typed_ for its next call.
 */
#include "console/edited_bytes.h"

namespace orb {
namespace {

constexpr unsigned char kEscape = 27;
constexpr unsigned char kEightBitCsi = 0x9B;

}  // namespace

void TypedBytesEditor::reset() {
  editor_.reset();
  decoder_.reset();
  escape_ = Escape::kNone;
}

bool TypedBytesEditor::feed(unsigned char byte, std::string& echo) {
  // Once per byte, not per key: this clears the CR mark, and one byte may decode to no character
  // or to several.
  const bool afterCr = editor_.beginKey();
  if (!utf8_) return press(keyOfByte(byte), afterCr, echo);
  bool entered = false;
  for (char32_t c : decoder_.feed(byte))
    entered = press({keyOfUnicode(c)}, afterCr, echo) || entered;
  return entered;
}

TypedBytesEditor::Key TypedBytesEditor::keyOfByte(unsigned char byte) const {
  // Terminals send 0x9B as CSI, so the CP437 cent sign cannot be typed here.
  if (byte == kEightBitCsi) return {{EditKey::Kind::kControl, byte}, true};
  if (isControlCode(byte)) return {{EditKey::Kind::kControl, byte}};
  return {{EditKey::Kind::kChar, byte}};
}

// Whether the key belongs to the escape sequence under way (and is dropped).
bool TypedBytesEditor::inSequence(Key key) {
  const bool isChar = key.key.kind == EditKey::Kind::kChar;
  const unsigned char code = key.key.code;
  switch (escape_) {
    case Escape::kNone:
      return false;
    case Escape::kStarted:
      if (!isChar && code == kEscape) return true;
      if (isChar) {
        escape_ = code == '[' ? Escape::kCsiBegun : code == 'O' ? Escape::kOneMore : Escape::kNone;
        return true;
      }
      break;
    case Escape::kCsiBegun:
      if (isChar && code == '[') {
        escape_ = Escape::kOneMore;
        return true;
      }
      // A byte other than a second '[' is judged below as parameter or final byte: in ESC [ D, the
      // D ends the sequence at once.
      escape_ = Escape::kCsi;
      [[fallthrough]];
    case Escape::kCsi:
      if (isChar && code >= 0x20 && code <= 0x3F) return true;
      if (isChar && code >= 0x40 && code <= 0x7E) {
        escape_ = Escape::kNone;
        return true;
      }
      break;
    case Escape::kOneMore:
      escape_ = Escape::kNone;
      if (isChar && code >= 0x20 && code <= 0x7E) return true;
      break;
  }
  escape_ = Escape::kNone;
  return false;
}

bool TypedBytesEditor::press(Key key, bool afterCr, std::string& echo) {
  // Must come first: ESC then 0x9B leaves kStarted here, and only then does the 0x9B begin a CSI
  // below.
  if (inSequence(key)) return false;
  if (key.csiStart) {
    escape_ = Escape::kCsiBegun;
    return false;
  }
  if (key.key.kind == EditKey::Kind::kControl && key.key.code == kEscape) {
    escape_ = Escape::kStarted;
    return false;
  }
  if (!editor_.press(key.key, afterCr, echo)) return false;
  decoder_.reset();
  escape_ = Escape::kNone;
  return true;
}

std::string_view EditedByteLines::next() {
  // The editor's CR mark outlives this, so the LF of a CR LF split over two calls adds no empty
  // line.
  editor_.reset();
  std::string shown;
  for (;;) {
    if (typed_.empty()) {
      typed_ = bytes_.nextBytes([&] { echo_.write(visibleOnConsole(editor_.line(), screen_)); });
      if (typed_.empty()) return {};
    }
    bool entered = false;
    while (!typed_.empty() && !entered) {
      entered = editor_.feed(static_cast<unsigned char>(typed_.front()), shown);
      typed_.remove_prefix(1);
    }
    if (finishKeys(echo_, shown, entered, editor_.line(), line_)) return line_;
  }
}

}  // namespace orb
