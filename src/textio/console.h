#pragma once
// The screen and the keyboard. Colours and clearing become ANSI sequences on a
// terminal and nothing at all in a log file or a pipe.

#include <memory>
#include <string>

#include "textio/byte_stream.h"
#include "textio/text_reader.h"
#include "textio/text_writer.h"

namespace orb {

struct Console {
  TextWriter screen;
  TextReader keyboard;
  bool escapes = false;  // the screen takes colour and clear sequences
};

// Colour values: text colour = value mod 16, blinking from 16 up; the
// background is never touched.
void setTextColour(Console& console, int value);
void clearScreen(Console& console);

// The SGR sequence for a colour value: ESC [ 0 ; [5 ;] C m.
std::string colourSequence(int value);

// Whether standard output should get escape sequences: a terminal, and
// neither NO_COLOR set nor TERM=dumb.
bool hostWantsEscapes();

// Standard output as the screen, standard input as the keyboard.
void openHostConsole(Console& console);

// Keyboard lines from raw input: each line as the reader sees it, its
// characters (at most 126) followed by CR LF. Input that has ended can give
// no further line, and asking for one is a read failure.
class KeyboardLines : public ByteSource {
 public:
  explicit KeyboardLines(std::unique_ptr<ByteSource> raw) : raw_(std::move(raw)) {}
  std::string_view next() override;

 private:
  std::string_view finishLine();

  std::unique_ptr<ByteSource> raw_;
  std::string_view run_;
  std::string line_;
  bool rawEnded_ = false;
};

}  // namespace orb
