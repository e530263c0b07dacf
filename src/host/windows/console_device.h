#pragma once
// The Windows console as the program's screen and keyboard. Windows only.
//
// Text reaches a console through WriteConsoleW, turned from CP437 by the
// program's table, so the glyphs are right whatever the console's code page.
// Colours and clearing are virtual-terminal sequences where the console acts
// on them, cell attributes elsewhere. The keyboard delivers keys, which the
// program's own line editor makes into lines (EditedKeyLines), as on a POSIX
// terminal. A redirected standard output gets the plain bytes and a
// redirected standard input is read as it stands, as on POSIX.

#include <windows.h>

#include <string>

#include "console/console.h"
#include "console/edited_keys.h"
#include "host/windows/unique_handle.h"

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
  WORD attribute = 0x07;  // the current one, where cell attributes show the colours
  bool virtualTerminal = false;
  bool colours = false;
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
  void setColour(TextColour colour) override;
  void clearScreen() override;
  void resetColours() noexcept override;

  // The console modes of start-up put back; done again, with the colours, on destruction.
  void restoreStartingModes() const noexcept;

 private:
  class ScreenSink : public ByteSink {
   public:
    explicit ScreenSink(const ConsoleState& state) : state_(state) {}
    void write(std::string_view bytes) override;

   private:
    const ConsoleState& state_;
  };

  // Where typing is echoed: the screen, or the console itself when the screen
  // is a file or a pipe, as on POSIX the terminal.
  class Echo : public ByteSink {
   public:
    Echo(const ConsoleState& state, ScreenSink& screen) : state_(state), screen_(screen) {}
    void write(std::string_view bytes) override;

   private:
    const ConsoleState& state_;
    ScreenSink& screen_;
    UniqueHandle console_;
    bool opened_ = false;
  };

  // Standard input that is no console: a file or a pipe, read as it stands.
  class RedirectedInput : public ByteSource {
   public:
    explicit RedirectedInput(const ConsoleState& state) : state_(state) {}
    std::string_view next() override;

   private:
    const ConsoleState& state_;
    char bytes_[4096]{};
  };

  // The keys pressed on the console, each as its character.
  class Keys : public KeyPresses {
   public:
    explicit Keys(const ConsoleState& state) : state_(state) {}
    EditKey nextKey() override;

   private:
    const ConsoleState& state_;
    std::u32string pending_;  // characters of the events read, still to hand out
    wchar_t highSurrogate_ = 0;
  };

  ConsoleState state_;
  ScreenSink screen_{state_};
  Echo echo_{state_, screen_};
  RedirectedInput redirected_{state_};
  Keys keys_{state_};
  EditedKeyLines editedLines_{keys_, echo_, ScreenCharset::kCp437};
};

// For the Ctrl-C handler and a failed run's end: text written straight to
// standard output or standard error (STD_OUTPUT_HANDLE, STD_ERROR_HANDLE),
// past the screen's sink, through the CP437 table on a console, with no
// memory needed; and the host console's modes of start-up put back.
void writeOnStandardOutput(std::string_view text);
void writeOnStandardHandle(DWORD which, std::string_view text) noexcept;
bool standardHandleIsConsole(DWORD which) noexcept;
void restoreHostConsoleModes();

}  // namespace orb
