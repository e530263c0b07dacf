#pragma once
// The Windows console as the program's screen and keyboard. Windows only.
//
// Text reaches a console through WriteConsoleW, turned from CP437 by the
// program's table, so the glyphs are right whatever the console's code page.
// The colour and clear sequences of the textio console go to the console as
// they are where it acts on them (virtual-terminal processing); elsewhere the
// screen's sink picks them out and does the same with cell attributes. A
// redirected standard output gets the plain bytes, as on POSIX.

#include <windows.h>

#include "host/windows/console_escapes.h"
#include "textio/console.h"

namespace orb {

enum class VirtualTerminal { kWhereItWorks, kNever };

// What the console had at start-up, and what the program has made of it.
struct ConsoleState {
  HANDLE input = INVALID_HANDLE_VALUE;
  HANDLE output = INVALID_HANDLE_VALUE;
  bool inputIsConsole = false;
  bool outputIsConsole = false;
  DWORD startingInputMode = 0;
  DWORD startingOutputMode = 0;
  WORD startingAttribute = 0x07;
  WORD attribute = 0x07;  // the current one, where cell attributes stand for escapes
  bool virtualTerminal = false;
  bool escapes = false;
};

class WindowsConsole : public ConsoleDevice {
 public:
  // Each handle a console or a redirected file or pipe.
  WindowsConsole(HANDLE input, HANDLE output, VirtualTerminal virtualTerminal);
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  ByteSink& screen() override;
  ByteSource& keyboard() override;
  bool takesEscapes() const override { return state_.escapes; }

  // The starting colour and console modes put back; done again on destruction.
  void restoreStartingState() const;

 private:
  class Screen : public ByteSink, private ScreenParts {
   public:
    explicit Screen(ConsoleState& state) : state_(state) {}
    void write(std::string_view bytes) override;

   private:
    void text(std::string_view bytes) override;
    void sequence(std::string_view parameters, char final, std::string_view whole) override;
    void clear();

    ConsoleState& state_;
    SequenceSplitter splitter_;
  };

  class Keyboard : public ByteSource {
   public:
    explicit Keyboard(const ConsoleState& state) : state_(state) {}
    std::string_view next() override;

   private:
    std::string_view nextTyped();

    const ConsoleState& state_;
    char bytes_[4096]{};
    std::string typed_;
    wchar_t carried_ = 0;  // the first half of a surrogate pair
  };

  ConsoleState state_;
  Screen screen_{state_};
  Keyboard keyboard_{state_};
};

// For the Ctrl-C handler: text written straight to standard output, past the
// screen's sink, and the host console's starting state put back.
void writeOnStandardOutput(std::string_view ascii);
void restoreHostConsole();

}  // namespace orb
