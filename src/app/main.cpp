// OrbStats: callers-log statistics for a BBS, as display files the BBS shows.
// The one place where the host is wired to the program's rules.

#include <string_view>

#include "app/program.h"
#include "host/console_device.h"
#include "host/host_file_system.h"
#include "host/interrupts.h"
#include "textio/console.h"
#include "textio/failure.h"
#include "textio/text.h"

int main(int argc, char** argv) {
  orb::ConsoleDevice& device = orb::hostConsole();
  orb::Console console;
  orb::openConsole(console, device);
  orb::installInterruptHandlers(console.escapes);
  // The argument is a text like any other: at most 255 characters.
  const orb::LongText firstArgument(argc > 1 ? std::string_view(argv[1]) : std::string_view());

  int exitCode = 0;
  try {
    orb::runOrbStats(firstArgument, console, orb::hostFileSystem());
  } catch (const orb::Failure& failure) {
    const std::string report = orb::failureReport(failure);
    try {
      console.screen.flush();
      console.screen.writeText(report, 0);
      console.screen.endLine();
    } catch (const orb::Failure&) {
      // The screen itself failed; the exit code still tells.
    }
    exitCode = failure.code;
  }
  // The shell gets the terminal's own colours back.
  if (console.escapes) {
    try {
      device.screen().write(orb::kResetColours);
    } catch (const orb::Failure&) {
    }
  }
  return exitCode;
}
