#pragma once
// Runs the built OrbStats on a terminal of its own, as a SysOp at a shell
// prompt would: a pseudo-terminal whose session leader stands in for the
// shell, the program in the terminal's foreground process group, keys typed
// into the terminal and the screen read from it.

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

#include "program_runner.h"

namespace orb::testing {

struct TerminalProgram {
  pid_t pid = -1;      // the program
  pid_t shell = -1;    // its stand-in shell, which reports the program's stops and end
  int keyboard = -1;   // the pseudo-terminal's master side: keys in, the screen out
  int terminal = -1;   // the program's side, kept open to look at its settings
  int events = -1;     // the shell's reports: each status that waitpid gave
  std::string screen;  // all that the terminal was sent so far
  termios before{};    // the settings the terminal had before the program started
};

// The terminal is 80 by 30, and sends the program's CR LF as they are (no
// ONLCR), so that the screen holds exactly what the program wrote. An
// output path takes standard output off the terminal; the options' input is
// not used. The program runs under ORBSTATS_WRAPPER as runProgram has it.
TerminalProgram startOnTerminal(const ProgramOptions& options);

// Reads the screen until `text` has been shown `count` times in all; false
// when it has not after some seconds.
bool waitForScreen(TerminalProgram& program, std::string_view text, int count = 1);
// Waits until the program edits a line itself: canonical mode and echo off.
bool waitForLineEditing(TerminalProgram& program);
void typeKeys(TerminalProgram& program, std::string_view keys);
// The settings of the program's terminal now.
termios terminalSettings(const TerminalProgram& program);
// Waits until the shell reports the program stopped.
bool waitForStop(TerminalProgram& program);
// Waits for the end; the settings the terminal was left with, and the whole screen.
struct TerminalRun {
  ProgramRun run;
  termios settings{};
};
TerminalRun finishOnTerminal(TerminalProgram& program);

// Whether two terminal settings agree in every flag, control character and speed.
bool sameSettings(const termios& a, const termios& b);
std::string describeSettings(const termios& settings);

}  // namespace orb::testing
