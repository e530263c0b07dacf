#pragma once
// The screen and the keyboard. Colours and clearing become ANSI sequences on a
// screen that takes them and nothing at all in a log file or a pipe.

#include <string>
#include <string_view>

#include "textio/byte_stream.h"
#include "textio/cp437.h"
#include "textio/text_reader.h"
#include "textio/text_writer.h"

namespace orb {

// The host's screen and keyboard as raw bytes.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Shows each write at once.
  virtual ByteSink& screen() = 0;
  // What is typed, or what standard input holds; openConsole splits it into
  // lines at LF. A terminal's keyboard gives whole edited lines ending in CR LF.
  virtual ByteSource& keyboard() = 0;
  // Whether the screen gets colour and clearing sequences.
  virtual bool takesEscapes() const = 0;
  // What the screen makes of codes 128 to 255.
  virtual ScreenCharset screenCharset() const { return ScreenCharset::kCp437; }
};

struct Console {
  TextWriter screen;
  TextReader keyboard;
  bool escapes = false;  // the screen takes colour and clear sequences
};

// The console writer and the keyboard reader on a device, for the whole run.
// The writer shows a text's control codes as '?'; only its line ends and the
// colour and clearing sequences below steer the screen.
void openConsole(Console& console, ConsoleDevice& device);

// Colour values: text colour = value mod 16, blinking from 16 up; the
// background is never touched.
void setTextColour(Console& console, int value);
void clearScreen(Console& console);

// The SGR sequence for a colour value: ESC [ 0 ; [5 ;] C m.
std::string colourSequence(int value);
// Puts the terminal's own colours back.
inline constexpr std::string_view kResetColours = "\x1b[0m";

// Keyboard lines from raw input: each line as the reader sees it, its
// characters (at most 126) followed by CR LF. Input that has ended can give
// no further line, and asking for one is a read failure.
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
