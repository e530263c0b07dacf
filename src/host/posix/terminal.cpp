#include "host/posix/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <functional>
#include <string>

#include "console/edited_bytes.h"
#include "host/errors.h"
#include "text/cp437.h"

namespace orb {
namespace {

// Shared with the signal handlers, and changed only while those are held:
// the terminal, its own settings and the editing ones, whether a line is
// being read and whether the editing settings are on the terminal now.
int terminal = -1;
termios ownSettings{};
termios editingSettings{};
volatile sig_atomic_t lineBeingRead = 0;
volatile sig_atomic_t editingSettingsOn = 0;
// Set on SIGCONT while a line is read: the screen may have changed meanwhile.
volatile sig_atomic_t continuedInLine = 0;

termios editingFrom(const termios& own) {
  termios editing = own;
  // ISIG stays: Ctrl-C still interrupts and Ctrl-Z still stops.
  editing.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
  // Enter arrives as the CR it is.
  editing.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
  editing.c_cc[VMIN] = 1;
  editing.c_cc[VTIME] = 0;
  return editing;
}

sigset_t terminalSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) sigaddset(&set, signal);
  return set;
}

// Holds the signals whose handlers look at the shared state.
class TerminalSignalsHeld {
 public:
  TerminalSignalsHeld() {
    const sigset_t set = terminalSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
  }
  ~TerminalSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  TerminalSignalsHeld(const TerminalSignalsHeld&) = delete;
  TerminalSignalsHeld& operator=(const TerminalSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// After a stop, or a continue: editing goes on with the settings the terminal
// has now, which the shell or the user may have changed meanwhile.
void resumeEditing() {
  if (lineBeingRead == 0) return;
  termios now{};
  if (editingSettingsOn == 0 && ::tcgetattr(terminal, &now) == 0) {
    ownSettings = now;
    editingSettings = editingFrom(now);
  }
  if (::tcsetattr(terminal, TCSANOW, &editingSettings) == 0) editingSettingsOn = 1;
}

void onStop(int) {
  const int savedErrno = errno;
  restoreTerminalSettings();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &stop, &ours);
  sigset_t justStop;
  sigemptyset(&justStop);
  sigaddset(&justStop, SIGTSTP);
  ::pthread_sigmask(SIG_UNBLOCK, &justStop, nullptr);
  ::raise(SIGTSTP);
  // Continued; or not stopped at all, as in an orphaned process group.
  ::pthread_sigmask(SIG_BLOCK, &justStop, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  resumeEditing();
  errno = savedErrno;
}

// A continue after a stop that did not pass through onStop (SIGSTOP).
void onContinue(int) {
  const int savedErrno = errno;
  if (lineBeingRead != 0) continuedInLine = 1;
  resumeEditing();
  errno = savedErrno;
}

void installStopHandlers() {
  struct sigaction action {};
  action.sa_mask = terminalSignals();
  action.sa_flags = SA_RESTART;
  action.sa_handler = onStop;
  ::sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = onContinue;
  ::sigaction(SIGCONT, &action, nullptr);
}

[[noreturn]] void failReading(int error) {
  failFromHostError(error, IoDirection::kRead, "", "read", "keyboard");
}

// The editing settings on the terminal for as long as it lives, the
// terminal's own settings back however it ends.
class LineEditing {
 public:
  explicit LineEditing(int descriptor) {
    TerminalSignalsHeld held;
    termios own{};
    if (::tcgetattr(descriptor, &own) != 0) failReading(errno);
    terminal = descriptor;
    ownSettings = own;
    editingSettings = editingFrom(own);
    while (::tcsetattr(descriptor, TCSANOW, &editingSettings) != 0) {
      if (errno != EINTR) failReading(errno);
    }
    editingSettingsOn = 1;
    lineBeingRead = 1;
  }
  ~LineEditing() {
    TerminalSignalsHeld held;
    lineBeingRead = 0;
    continuedInLine = 0;
    restoreTerminalSettings();
  }
  LineEditing(const LineEditing&) = delete;
  LineEditing& operator=(const LineEditing&) = delete;
};

// The bytes the terminal sends, read only when the line editor asks.
class TerminalBytes : public TypedBytes {
 public:
  explicit TerminalBytes(int descriptor) : descriptor_(descriptor) {}

  std::string_view nextBytes(const std::function<void()>& showLineAgain) override {
    for (;;) {
      waitForKeys(showLineAgain);
      const ssize_t n = ::read(descriptor_, buffer_, sizeof buffer_);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) failReading(errno);
      return {buffer_, static_cast<std::size_t>(n)};  // none: the terminal hung up
    }
  }

 private:
  // Continued after a stop (the shell has had the screen), the line typed so
  // far is shown again. A read would be restarted and not return; poll does.
  void waitForKeys(const std::function<void()>& showLineAgain) {
    for (;;) {
      if (continuedInLine != 0) {
        continuedInLine = 0;
        showLineAgain();
      }
      pollfd keys{descriptor_, POLLIN, 0};
      if (::poll(&keys, 1, -1) >= 0) return;
      if (errno != EINTR) failReading(errno);
    }
  }

  int descriptor_;
  char buffer_[512]{};
};

// Each line edited by the program's one line editor, with the editing
// settings on the terminal while it is typed.
class TerminalKeyboard : public ByteSource {
 public:
  TerminalKeyboard(int descriptor, ByteSink& echo, bool utf8)
      : descriptor_(descriptor),
        bytes_(descriptor),
        lines_(bytes_, echo, utf8 ? ScreenCharset::kUtf8 : ScreenCharset::kTerminal) {}

  std::string_view next() override {
    LineEditing editing(descriptor_);
    return lines_.next();
  }

 private:
  int descriptor_;
  TerminalBytes bytes_;
  EditedByteLines lines_;
};

}  // namespace

// Asked when the console opens, before the program starts any thread.
// NOLINTBEGIN(concurrency-mt-unsafe): the locale is set and read by one thread
bool localeIsUtf8() {
  const bool known = std::setlocale(LC_CTYPE, "") != nullptr;
  const bool utf8 = known && std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, "C");
  return utf8;
}
// NOLINTEND(concurrency-mt-unsafe)

std::unique_ptr<ByteSource> openTerminalKeyboard(int descriptor, ByteSink& echo, bool utf8) {
  installStopHandlers();
  return std::make_unique<TerminalKeyboard>(descriptor, echo, utf8);
}

void restoreTerminalSettings() {
  if (editingSettingsOn == 0) return;
  ::tcsetattr(terminal, TCSANOW, &ownSettings);
  editingSettingsOn = 0;
}

}  // namespace orb
