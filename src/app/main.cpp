// OrbStats: callers-log statistics for a BBS, as display files the BBS shows.
// The one place where the host is wired to the program's rules.

#include <exception>
#include <new>
#include <string_view>

#include "app/program.h"
#include "console/console.h"
#include "failure/failure.h"
#include "host/console_device.h"
#include "host/host_file_system.h"
#include "host/interrupts.h"
#include "host/processors.h"
#include "text/text.h"

int main(int argc, char** argv) {
  // A failed run ends where it fails (failure/failure.h); so do running out
  // of memory and an exception that escapes, which a fault of the program
  // alone would throw. Set first: making the console may need memory too.
  std::set_new_handler([] { orb::endFailedRun(orb::kOutOfMemory, orb::kOutOfMemoryReport); });
  std::set_terminate(
      [] { orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport); });
  orb::ConsoleDevice& device = orb::hostConsole();
  orb::Console console;
  orb::openConsole(console, device);
  orb::installInterruptHandlers(device);
  // The argument is a text like any other: at most 255 characters.
  const orb::LongText firstArgument(argc > 1 ? std::string_view(argv[1]) : std::string_view());
  orb::runOrbStats(firstArgument, console, orb::hostFileSystem(), orb::processorsAvailable());
  // The shell gets the terminal's own colours back.
  device.resetColours();
  return 0;
}
