/*
 * Runs a program on a pseudo-terminal through two forks: a session leader that acts as the shell,
 * and below it the program itself. The shell sends the program's pid and then raw wait statuses
 * through a pipe, while the test's side holds both ends of the terminal. The waiting functions
 * keep reading the screen as they wait, so that a program with much to print does not block on a
 * full terminal. startOnTerminal comes first and finishOnTerminal last, since the latter reaps the
 * shell and closes the descriptors.
 */
#include "terminal_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace orb::testing {
namespace {

using Clock = std::chrono::steady_clock;
// Generous: the program may run under the sanitizers on a busy machine.
constexpr auto kPatience = std::chrono::seconds(20);

// A write may take only part of the data, so the rest is sent in further rounds. An error other
// than EINTR ends it silently.
void writeAll(int descriptor, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(descriptor, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
}

// Takes what the screen got within `milliseconds`; false when the terminal
// has nothing more to give, all of the program's sides being closed.
bool readScreen(TerminalProgram& program, int milliseconds) {
  pollfd ready{program.keyboard, POLLIN, 0};
  // A timeout or an interrupted poll counts as "still open"; the callers' own deadlines end the
  // waiting.
  if (::poll(&ready, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  const ssize_t n = ::read(program.keyboard, buffer, sizeof buffer);
  if (n < 0 && errno == EINTR) return true;
  // Linux fails this read with EIO, rather than giving 0, once the other side is closed
  // everywhere; both count as the end.
  if (n <= 0) return false;
  program.screen.append(buffer, static_cast<std::size_t>(n));
  return true;
}

// The next status the shell reports, reading the screen meanwhile; false after kPatience.
bool nextEvent(TerminalProgram& program, int& status) {
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline) {
    pollfd ready{program.events, POLLIN, 0};
    // The pipe is only glanced at; the pause between rounds is the 5 ms that readScreen may wait.
    if (::poll(&ready, 1, 0) > 0) {
      if (::read(program.events, &status, sizeof status) == sizeof status) return true;
      return false;
    }
    readScreen(program, 5);
  }
  return false;
}

// Counts without overlap: "aa" is found twice in "aaaa". `part` must not be empty, as the search
// advances by its length.
std::size_t occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

// In the program's process: its own process group in the terminal's
// foreground, as a shell starts a command, then OrbStats.
[[noreturn]] void becomeTheProgram(const ProgramOptions& options, int terminal) {
  ::setpgid(0, 0);
  ::signal(SIGTTOU, SIG_IGN);
  ::tcsetpgrp(terminal, ::getpid());
  // SIGTTOU was ignored because tcsetpgrp from a background group would otherwise stop this
  // process. Ignored signals stay ignored across exec, so the defaults must be back before then.
  for (int signal : {SIGTTOU, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGPIPE})
    ::signal(signal, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
  ::dup2(terminal, STDIN_FILENO);
  ::dup2(terminal, STDOUT_FILENO);
  // Opened before the chdir below, so a relative output path is resolved against the test's
  // directory, not the program's.
  if (!options.outputPath.empty()) {
    const int output = ::open(options.outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (output < 0) ::_exit(123);
    ::dup2(output, STDOUT_FILENO);
  }
  ::closefrom(3);
  if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(120);
  execProgram(options);
  ::_exit(121);
}

// The stand-in shell: leads the terminal's session, starts the program and
// reports each change of its state, as waitpid gives it, until it ends.
[[noreturn]] void becomeTheShell(const ProgramOptions& options, int terminal, int events) {
  ::setsid();
  // Only a session leader without a controlling terminal can take one, hence the setsid first.
  if (::ioctl(terminal, TIOCSCTTY, 0) != 0) ::_exit(124);
  // Parent and child both call setpgid, so the group exists whichever of them runs first.
  const pid_t program = ::fork();
  if (program == 0) becomeTheProgram(options, terminal);
  ::setpgid(program, program);
  // The pid must go ahead of any status: startOnTerminal reads it as the first item in the pipe.
  writeAll(events, &program, sizeof program);
  for (;;) {
    int status = 0;
    if (::waitpid(program, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      ::_exit(1);
    }
    writeAll(events, &status, sizeof status);
    // Stops and continues are reported too, but only an exit or a death by signal ends the loop.
    if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
  }
}

}  // namespace

TerminalProgram startOnTerminal(const ProgramOptions& options) {
  TerminalProgram program;
  winsize size{};
  size.ws_row = 30;
  size.ws_col = 80;
  if (::openpty(&program.keyboard, &program.terminal, nullptr, nullptr, &size) != 0) std::abort();
  termios settings = terminalSettings(program);
  // With ONLCR on, a written CR LF would reach the screen as CR CR LF.
  settings.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  ::tcsetattr(program.terminal, TCSANOW, &settings);
  // Taken after the change above, so that a later comparison shows only what the program altered.
  program.before = terminalSettings(program);
  int events[2];
  if (::pipe(events) != 0) std::abort();
  program.shell = ::fork();
  if (program.shell == 0) {
    ::close(program.keyboard);
    ::close(events[0]);
    becomeTheShell(options, program.terminal, events[1]);
  }
  ::close(events[1]);
  // With the parent's copy of the write end closed, the shell's exit shows as end of file here.
  program.events = events[0];
  if (::read(program.events, &program.pid, sizeof program.pid) != sizeof program.pid) std::abort();
  return program;
}

bool waitForScreen(TerminalProgram& program, std::string_view text, int count) {
  const auto deadline = Clock::now() + kPatience;
  // Counts from the start of the run, so a prompt seen once before needs a `count` of 2 to wait
  // for its next showing.
  while (occurrences(program.screen, text) < static_cast<std::size_t>(count)) {
    if (Clock::now() >= deadline || !readScreen(program, 10)) return false;
  }
  return true;
}

bool waitForLineEditing(TerminalProgram& program) {
  const auto deadline = Clock::now() + kPatience;
  for (;;) {
    const termios now = terminalSettings(program);
    if ((now.c_lflag & (ICANON | ECHO)) == 0) return true;
    if (Clock::now() >= deadline) return false;
    readScreen(program, 2);
  }
}

void typeKeys(TerminalProgram& program, std::string_view keys) {
  writeAll(program.keyboard, keys.data(), keys.size());
}

termios terminalSettings(const TerminalProgram& program) {
  termios settings{};
  ::tcgetattr(program.terminal, &settings);
  return settings;
}

bool waitForStop(TerminalProgram& program) {
  int status = 0;
  while (nextEvent(program, status)) {
    if (WIFSTOPPED(status)) return true;
    if (WIFEXITED(status) || WIFSIGNALED(status)) return false;
  }
  return false;
}

TerminalRun finishOnTerminal(TerminalProgram& program) {
  TerminalRun result;
  int status = 0;
  bool ended = false;
  while (!ended && nextEvent(program, status)) ended = WIFEXITED(status) || WIFSIGNALED(status);
  // Killing the program lets the shell's waitpid return, and so the wait for the shell below can
  // end.
  if (!ended) {
    ::kill(program.pid, SIGKILL);
    std::fprintf(stderr, "the program did not end; the screen so far:\n%s\n",
                 program.screen.c_str());
  } else {
    if (WIFEXITED(status)) result.run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.run.signal = WTERMSIG(status);
  }
  ::waitpid(program.shell, nullptr, 0);
  // Read while this side is still open; the descriptor is closed next.
  result.settings = terminalSettings(program);
  // With the last of the program's side closed, the screen ends once all it was sent is read.
  ::close(program.terminal);
  const auto deadline = Clock::now() + kPatience;
  while (Clock::now() < deadline && readScreen(program, 50)) {
  }
  ::close(program.keyboard);
  ::close(program.events);
  result.run.output = program.screen;
  return result;
}

bool sameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

std::string describeSettings(const termios& settings) {
  char text[128];
  std::snprintf(text, sizeof text, "iflag %#o oflag %#o cflag %#o lflag %#o speed %u/%u cc",
                static_cast<unsigned>(settings.c_iflag), static_cast<unsigned>(settings.c_oflag),
                static_cast<unsigned>(settings.c_cflag), static_cast<unsigned>(settings.c_lflag),
                static_cast<unsigned>(::cfgetispeed(&settings)),
                static_cast<unsigned>(::cfgetospeed(&settings)));
  std::string described = text;
  // Control characters are listed as numbers, as many of them are unprintable.
  for (cc_t c : settings.c_cc) {
    described += ' ';
    described += std::to_string(c);
  }
  return described;
}

}  // namespace orb::testing
