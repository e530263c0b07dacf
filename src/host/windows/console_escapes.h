#pragma once
// The console sequences the program sends, picked out of the screen's bytes,
// for a Windows console that has cell attributes instead of escapes: colours
// as SGR "ESC [ 0 ; [5 ;] C m", "ESC [ 0 m" for the starting colours, and the
// clear "ESC [ H ESC [ 2 J". No system call, so it can be tested anywhere.

#include <cstdint>
#include <string>
#include <string_view>

namespace orb {

// Takes the screen's bytes in order: runs of text and whole CSI sequences.
class ScreenParts {
 public:
  virtual ~ScreenParts() = default;
  virtual void text(std::string_view bytes) = 0;
  // ESC '[' parameters final; `whole` holds all its bytes.
  virtual void sequence(std::string_view parameters, char final, std::string_view whole) = 0;
};

class SequenceSplitter {
 public:
  // A sequence cut off by the end of `bytes` is held back for the next call,
  // up to a length no sequence of the program's reaches. An ESC that starts
  // no CSI sequence is text.
  void feed(std::string_view bytes, ScreenParts& parts);

 private:
  void split(std::string_view bytes, ScreenParts& parts);

  std::string pending_;
};

// The cell attribute after an SGR sequence with these parameters: 0 (or
// none) puts the starting attribute back; 30 to 37 and 90 to 97 make the
// foreground that PC colour (bits 0 to 3 of a cell attribute are the PC's own
// colour bits); 5, blinking, has no cell attribute and is dropped. The
// background and the other bits are never touched.
std::uint16_t attributeAfterSgr(std::uint16_t current, std::uint16_t starting,
                                std::string_view parameters);

}  // namespace orb
