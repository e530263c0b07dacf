#include "textio/console.h"

#include <memory>

#include "textio/failure.h"

namespace orb {
namespace {

constexpr std::size_t kKeyboardLineLimit = 126;

// PC colours 0 to 7 (black, blue, green, cyan, red, magenta, brown, light grey) as ANSI colours.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string colourSequence(int value) {
  const int colour = value % 16;
  const int code = colour < 8 ? 30 + kAnsiOfPcColour[colour] : 90 + kAnsiOfPcColour[colour - 8];
  std::string sequence = "\x1b[0;";
  if (value >= 16) sequence += "5;";
  sequence += std::to_string(code);
  sequence += 'm';
  return sequence;
}

void setTextColour(Console& console, int value) {
  if (console.escapes) console.screen.writeSequence(colourSequence(value));
}

void clearScreen(Console& console) {
  if (console.escapes) console.screen.writeSequence("\x1b[H\x1b[2J");
}

void openConsole(Console& console, ConsoleDevice& device) {
  console.escapes = device.takesEscapes();
  console.screen.openOnConsole(device.screen(), "console", device.screenCharset());
  console.keyboard.openOnSource(std::make_unique<KeyboardLines>(device.keyboard()), "keyboard");
}

std::string_view KeyboardLines::next() {
  // One more than the limit is kept, so a CR right before the LF can still be dropped.
  line_.clear();
  bool anyCharacter = false;
  for (;;) {
    while (!run_.empty()) {
      const char c = run_.front();
      run_.remove_prefix(1);
      if (c == '\n') return finishLine();
      anyCharacter = true;
      if (line_.size() <= kKeyboardLineLimit) line_.push_back(c);
    }
    if (rawEnded_) {
      if (anyCharacter) return finishLine();
      fail(kReadError, "read", "keyboard");
    }
    run_ = raw_.next();
    if (run_.empty()) rawEnded_ = true;
  }
}

std::string_view KeyboardLines::finishLine() {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > kKeyboardLineLimit) line_.resize(kKeyboardLineLimit);
  line_ += "\r\n";
  return line_;
}

}  // namespace orb
