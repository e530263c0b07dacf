#include "host/interrupts.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string_view>

#include "console/interruption.h"
#include "failure/failure.h"
#include "host/posix/terminal.h"
#include "host/temporary_file_registry.h"

namespace orb {
namespace {

ConsoleDevice* volatile consoleToReset = nullptr;
// Holds nest; the mask of the outermost one is put back when it ends.
int holdDepth = 0;
sigset_t maskBeforeHold;

void writeAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(descriptor, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

bool isAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 127) return false;
  }
  return true;
}

// The terminal echoes a typed Ctrl-C as "^C" itself when ECHO and ECHOCTL are
// on; they are off while the program edits a line itself.
bool terminalEchoedControlC(const siginfo_t* info) {
  if (info == nullptr || info->si_code != SI_KERNEL) return false;
  termios modes{};
  if (::tcgetattr(STDIN_FILENO, &modes) != 0) return false;
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ECHOCTL) != 0;
}

void onInterrupt(int, siginfo_t* info, void*) {
  removeRememberedTemporaryFiles();
  // Asked before the terminal's own settings, echo included, are put back.
  const bool echoed = terminalEchoedControlC(info);
  restoreTerminalSettings();
  writeAll(STDOUT_FILENO, interruptedLine(echoed));
  if (consoleToReset != nullptr) consoleToReset->resetColours();
  ::_exit(kInterruptedExitCode);
}

// Termination by the system (a shutdown, a cron timeout) or by Ctrl-\ removes them too.
void onTermination(int signal) {
  removeRememberedTemporaryFiles();
  restoreTerminalSettings();
  if (consoleToReset != nullptr) consoleToReset->resetColours();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  return set;
}

}  // namespace

void installInterruptHandlers(ConsoleDevice& console) {
  consoleToReset = &console;
  struct sigaction interrupt {};
  interrupt.sa_sigaction = onInterrupt;
  interrupt.sa_flags = SA_SIGINFO;
  interrupt.sa_mask = handledSignals();
  ::sigaction(SIGINT, &interrupt, nullptr);

  struct sigaction termination {};
  termination.sa_handler = onTermination;
  termination.sa_mask = handledSignals();
  ::sigaction(SIGTERM, &termination, nullptr);
  ::sigaction(SIGHUP, &termination, nullptr);
  ::sigaction(SIGQUIT, &termination, nullptr);

  // A closed pipe on standard output, or a file past the size limit (ulimit
  // -f), is reported as a failed write (EPIPE, EFBIG), not a silent death.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void endFailedRun(int code, std::string_view report) noexcept {
  // A second failure on the way out (the memory for the screen's form of the
  // report, say) ends with the first one's code; threads of the split scan
  // that fail at once wait for the first one's end, which exits the process.
  static std::atomic<int> endingWith{0};
  thread_local bool ending = false;
  int first = 0;
  if (!endingWith.compare_exchange_strong(first, code)) {
    if (ending) ::_exit(first);
    for (;;) ::pause();
  }
  ending = true;
  const sigset_t set = handledSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  removeRememberedTemporaryFiles();
  restoreTerminalSettings();
  ConsoleDevice* const console = consoleToReset;
  // The screen's letters for codes 128 to 255, as the console writer shows them.
  std::string shown;
  if (console != nullptr && !isAscii(report))
    shown = visibleOnConsole(report, console->screenCharset());
  const std::string_view line = shown.empty() ? report : shown;
  const ReportStreams streams =
      reportStreamsFor(::isatty(STDOUT_FILENO) != 0, ::isatty(STDERR_FILENO) != 0);
  if (streams.output && !report.empty()) {
    writeAll(STDOUT_FILENO, line);
    writeAll(STDOUT_FILENO, "\r\n");
  }
  if (streams.error && !report.empty()) {
    writeAll(STDERR_FILENO, line);
    writeAll(STDERR_FILENO, "\r\n");
  }
  if (console != nullptr) console->resetColours();
  ::_exit(code);
}

// unlink takes the name itself, and may be called by a signal handler.
PreparedRemovalPtr prepareRemoval(const std::string&) {
  return {};
}

void removePreparedFile(const char* hostPath, const PreparedRemoval*) noexcept {
  ::unlink(hostPath);
}

InterruptsHeld::InterruptsHeld() {
  const sigset_t set = handledSignals();
  sigset_t before;
  ::pthread_sigmask(SIG_BLOCK, &set, &before);
  if (holdDepth++ == 0) maskBeforeHold = before;
}

InterruptsHeld::~InterruptsHeld() {
  if (--holdDepth == 0) ::pthread_sigmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}

}  // namespace orb
