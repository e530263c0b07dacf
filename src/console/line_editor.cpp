#include "console/line_editor.h"

namespace orb {
namespace {

constexpr unsigned char kBackspace = 8;
constexpr unsigned char kLineFeed = 10;
constexpr unsigned char kCarriageReturn = 13;
constexpr unsigned char kDelete = 127;

}  // namespace

EditKey keyOfUnicode(char32_t c) {
  if (isControlCode(c)) return {EditKey::Kind::kControl, static_cast<unsigned char>(c)};
  // C1 controls (U+0080 to U+009F), U+009B included: no keyboard sends that
  // for CSI in UTF-8. All stand for one code that is ignored.
  if (c >= 0x80 && c < 0xA0) return {EditKey::Kind::kControl, 0x80};
  const int code = cp437OfUnicode(c);
  // Lacking in CP437, or a glyph of a control code such as ☺: not storable as such.
  if (code < 0 || isControlCode(static_cast<char32_t>(code))) return {EditKey::Kind::kChar, '?'};
  return {EditKey::Kind::kChar, static_cast<unsigned char>(code)};
}

void LineEditor::reset() {
  line_.clear();
  finished_ = false;
}

bool LineEditor::beginKey() {
  if (finished_) {
    line_.clear();
    finished_ = false;
  }
  const bool afterCr = endedByCr_;
  endedByCr_ = false;
  return afterCr;
}

bool LineEditor::press(EditKey key, bool afterCr, std::string& echo) {
  if (key.kind == EditKey::Kind::kChar) {
    if (line_.size() < kMaxLength) {
      line_ += static_cast<char>(key.code);
      // The echo goes to a terminal, where raw 128 to 159 must not be echoed as such.
      appendVisibleOnConsole(echo, key.code, echo_);
    }
    return false;
  }
  switch (key.code) {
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
  finished_ = true;
  echo += "\r\n";
  return true;
}

bool finishKeys(ByteSink& screen, std::string& shown, bool entered, std::string_view line,
                std::string& held) {
  if (!shown.empty()) screen.write(shown);
  shown.clear();
  if (entered) {
    held = line;
    held += "\r\n";
  }
  return entered;
}

}  // namespace orb
