#include "console/line_editor.h"

#include "text/cp437.h"

namespace orb {
namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kDelete = 127;
constexpr unsigned char kEightBitCsi = 0x9B;

}  // namespace

void LineEditor::reset() {
  line_.clear();
  decoder_.reset();
  escape_ = Escape::kNone;
  finished_ = false;
}

void LineEditor::beginKey() {
  if (finished_) {
    line_.clear();
    finished_ = false;
  }
}

bool LineEditor::press(char32_t character, std::string& echo) {
  beginKey();
  endedByCr_ = false;
  if (character == kEscape) return false;
  return press(keyOfUnicode(character), false, echo);
}

bool LineEditor::feed(unsigned char byte, std::string& echo) {
  beginKey();
  const bool afterCr = endedByCr_;
  endedByCr_ = false;
  if (!utf8_) return press(keyOfByte(byte), afterCr, echo);
  bool entered = false;
  for (char32_t c : decoder_.feed(byte)) entered = press(keyOfUnicode(c), afterCr, echo) || entered;
  return entered;
}

LineEditor::Key LineEditor::keyOfUnicode(char32_t c) const {
  if (isControlCode(c)) return {KeyKind::kControl, static_cast<unsigned char>(c)};
  // C1 controls (U+0080 to U+009F), U+009B included: no keyboard sends that
  // for CSI in UTF-8. All stand for one code that is ignored.
  if (c >= 0x80 && c < 0xA0) return {KeyKind::kControl, 0x80};
  const int code = cp437OfUnicode(c);
  // Lacking in CP437, or a glyph of a control code such as ☺: not storable as such.
  if (code < 0 || isControlCode(static_cast<char32_t>(code))) return {KeyKind::kChar, '?'};
  return {KeyKind::kChar, static_cast<unsigned char>(code)};
}

LineEditor::Key LineEditor::keyOfByte(unsigned char byte) const {
  // Terminals send 0x9B as CSI, so the CP437 cent sign cannot be typed here.
  if (byte == kEightBitCsi) return {KeyKind::kCsiStart, byte};
  if (isControlCode(byte)) return {KeyKind::kControl, byte};
  return {KeyKind::kChar, byte};
}

// Whether the key belongs to the escape sequence under way (and is dropped).
bool LineEditor::inSequence(Key key) {
  const bool isChar = key.kind == KeyKind::kChar;
  switch (escape_) {
    case Escape::kNone:
      return false;
    case Escape::kStarted:
      if (key.kind == KeyKind::kControl && key.code == kEscape) return true;
      if (isChar) {
        escape_ = key.code == '['   ? Escape::kCsiBegun
                  : key.code == 'O' ? Escape::kOneMore
                                    : Escape::kNone;
        return true;
      }
      break;
    case Escape::kCsiBegun:
      if (isChar && key.code == '[') {
        escape_ = Escape::kOneMore;
        return true;
      }
      escape_ = Escape::kCsi;
      [[fallthrough]];
    case Escape::kCsi:
      if (isChar && key.code >= 0x20 && key.code <= 0x3F) return true;
      if (isChar && key.code >= 0x40 && key.code <= 0x7E) {
        escape_ = Escape::kNone;
        return true;
      }
      break;
    case Escape::kOneMore:
      escape_ = Escape::kNone;
      if (isChar && key.code >= 0x20 && key.code <= 0x7E) return true;
      break;
  }
  escape_ = Escape::kNone;
  return false;
}

bool LineEditor::press(Key key, bool afterCr, std::string& echo) {
  if (inSequence(key)) return false;
  if (key.kind == KeyKind::kCsiStart) {
    escape_ = Escape::kCsiBegun;
    return false;
  }
  if (key.kind == KeyKind::kChar) {
    if (line_.size() < kMaxLength) {
      line_ += static_cast<char>(key.code);
      // The echo goes to a terminal, where raw 128 to 159 must not be echoed as such.
      appendVisibleOnConsole(echo, key.code, utf8_ ? ScreenCharset::kUtf8 : echoCharset_);
    }
    return false;
  }
  switch (key.code) {
    case kEscape:
      escape_ = Escape::kStarted;
      return false;
    case kBackspace:
    case kDelete:
      if (!line_.empty()) {
        line_.pop_back();
        echo += "\b \b";
      }
      return false;
    case kLineFeed:
      if (afterCr) return false;
      break;
    case kCarriageReturn:
      endedByCr_ = true;
      break;
    default:
      return false;
  }
  decoder_.reset();
  escape_ = Escape::kNone;
  finished_ = true;
  echo += "\r\n";
  return true;
}

std::string_view EditedLines::finishedLine() {
  line_ = editor_.line();
  line_ += "\r\n";
  return line_;
}

std::string_view EditedLines::next() {
  editor_.reset();
  std::string shown;
  for (;;) {
    bool entered = false;
    if (keys_ != nullptr) {
      const char32_t key = keys_->nextKey();
      if (key == 0) continue;
      entered = editor_.press(key, shown);
    } else {
      if (typed_.empty()) {
        typed_ = bytes_->nextBytes([&] { echo_.write(visibleOnConsole(editor_.line(), screen_)); });
        if (typed_.empty()) return {};
      }
      while (!typed_.empty() && !entered) {
        entered = editor_.feed(static_cast<unsigned char>(typed_.front()), shown);
        typed_.remove_prefix(1);
      }
    }
    if (!shown.empty()) echo_.write(shown);
    shown.clear();
    if (entered) return finishedLine();
  }
}

}  // namespace orb
