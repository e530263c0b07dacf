#include "console/console.h"

#include <memory>

#include "console/line_editor.h"
#include "failure/failure.h"

namespace orb {
namespace {

// PC colours 0 to 7 (black, blue, green, cyan, red, magenta, brown, light grey) as ANSI colours.
constexpr int kAnsiOfPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

std::string colourSequence(TextColour colour) {
  const int pc = colour.colour;
  const int code = pc < 8 ? 30 + kAnsiOfPcColour[pc] : 90 + kAnsiOfPcColour[pc - 8];
  std::string sequence = "\x1b[0;";
  if (colour.blink) sequence += "5;";
  sequence += std::to_string(code);
  sequence += 'm';
  return sequence;
}

bool coloursShown(bool screenIsConsole, std::string_view noColour, std::string_view term) {
  return screenIsConsole && noColour.empty() && term != "dumb";
}

bool coloursShown(bool screenIsConsole, EnvironmentValue environment) {
  return coloursShown(screenIsConsole, environment("NO_COLOR"), environment("TERM"));
}

// What the writer holds reaches the screen first, in the colour it was written in.
void setTextColour(Console& console, int value) {
  console.output.flush();
  console.device->setColour(textColourOf(value));
}

void clearScreen(Console& console) {
  console.output.flush();
  console.device->clearScreen();
}

void openConsole(Console& console, ConsoleDevice& device) {
  console.device = &device;
  console.output.openOnConsole(device.screen(), "console", device.screenCharset());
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
      if (line_.size() <= kKeyboardLineLength) line_.push_back(c);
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
  if (line_.size() > kKeyboardLineLength) line_.resize(kKeyboardLineLength);
  line_ += "\r\n";
  return line_;
}

}  // namespace orb
