#pragma once
// The screen and the keyboard. Colours and clearing are calls on the device,
// which shows them as its screen can: ANSI sequences on a terminal, cell
// attributes on a Windows console, nothing at all in a log file or a pipe.

#include <string>
#include <string_view>

#include "text/byte_stream.h"
#include "text/cp437.h"
#include "text_streams/text_reader.h"
#include "text_streams/text_writer.h"

namespace orb {

// A PC text colour: 0 to 15 in the PC palette, and whether it blinks.
struct TextColour {
  int colour = 7;
  bool blink = false;
};

// Colour values: text colour = value mod 16, blinking from 16 up; the
// background is never touched.
constexpr TextColour textColourOf(int value) {
  return {value % 16, value >= 16};
}

// The host's screen and keyboard.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Text as bytes; shows each write at once.
  virtual ByteSink& screen() = 0;
  // What is typed, or what standard input holds; openConsole splits it into
  // lines at LF. A keyboard that is typed on gives whole edited lines ending
  // in CR LF (EditedKeyLines, EditedByteLines).
  virtual ByteSource& keyboard() = 0;
  // Where colours and clearing do not show on the screen, the calls below
  // do nothing.
  // The text written from now on in `colour`; the background stays.
  virtual void setColour(TextColour colour) = 0;
  // Every cell blank in the current colour, the cursor at the top left.
  virtual void clearScreen() = 0;
  // The screen's own colours back, as they were before the program. Needs
  // no memory and is safe in a signal handler: main and the interrupt
  // handlers both end with it.
  virtual void resetColours() noexcept = 0;
  // Whether Ctrl-C or Ctrl-Break was pressed, on a host that learns of the
  // key only when it asks (DOS); where a handler ends the run at the key
  // itself, never.
  virtual bool breakKeyPressed() { return false; }
  // What the screen makes of codes 128 to 255.
  virtual ScreenCharset screenCharset() const { return ScreenCharset::kCp437; }
};

// Whether colours and clearing show, on every host alike: on a terminal or
// a console only, and not when NO_COLOR is set and not empty, nor when TERM
// is "dumb". `noColour` and `term` are the environment's, empty when unset.
bool coloursShown(bool screenIsConsole, std::string_view noColour, std::string_view term);
// A variable of the host's environment, empty when it is not set.
using EnvironmentValue = std::string (*)(std::string_view name);
// The same, the host's environment asked for NO_COLOR and TERM.
bool coloursShown(bool screenIsConsole, EnvironmentValue environment);

struct Console {
  TextWriter output;
  TextReader keyboard;
  ConsoleDevice* device = nullptr;
};

// The console writer and the keyboard reader on a device, for the whole run.
// The writer shows a text's control codes as '?'; only its line ends steer
// the screen, and the colour and clearing calls below.
void openConsole(Console& console, ConsoleDevice& device);

void setTextColour(Console& console, int value);
void clearScreen(Console& console);

// What a terminal is sent for a colour: the SGR sequence ESC [ 0 ; [5 ;] C m.
std::string colourSequence(TextColour colour);
inline std::string colourSequence(int value) {
  return colourSequence(textColourOf(value));
}
// What a terminal is sent to clear: the cursor home, then the whole screen erased.
inline constexpr std::string_view kClearSequence = "\x1b[H\x1b[2J";
// What puts a terminal's own colours back.
inline constexpr std::string_view kResetColours = "\x1b[0m";

// Keyboard lines from raw input: each line as the reader sees it, its
// characters (at most kKeyboardLineLength) followed by CR LF. Input that has
// ended can give no further line, and asking for one is a read failure.
class KeyboardLines : public ByteSource {
 public:
  explicit KeyboardLines(ByteSource& raw) : raw_(raw) {}
  std::string_view next() override;

 private:
  std::string_view finishLine();

  ByteSource& raw_;
  std::string_view run_;
  std::string line_;
  bool rawEnded_ = false;
};

}  // namespace orb
