// OrbStats: callers-log statistics for a BBS, as display files the BBS shows.
// The one place where the host is wired to the program's rules.

#include <new>
#include <string_view>

#include "app/program.h"
#include "host/console_device.h"
#include "host/host_file_system.h"
#include "host/interrupts.h"
#include "host/processors.h"
#include "textio/console.h"
#include "textio/failure.h"
#include "textio/text.h"

int main(int argc, char** argv) {
  // Every way out of a failed run comes here, so temporary files are removed
  // as the stack unwinds and no exception reaches std::terminate; the host
  // then shows the report and ends with its code.
  orb::ConsoleDevice* device = nullptr;
  try {
    device = &orb::hostConsole();
    orb::Console console;
    orb::openConsole(console, *device);
    orb::installInterruptHandlers(*device);
    // The argument is a text like any other: at most 255 characters.
    const orb::LongText firstArgument(argc > 1 ? std::string_view(argv[1]) : std::string_view());
    orb::runOrbStats(firstArgument, console, orb::hostFileSystem(), orb::processorsAvailable());
  } catch (const orb::Failure& failure) {
    // If no memory is left to make the report, the exit code still tells.
    try {
      const std::string report = orb::failureReport(failure);
      orb::endFailedRun(failure.code, report);
    } catch (...) {
      orb::endFailedRun(failure.code, "");
    }
  } catch (const std::bad_alloc&) {
    orb::endFailedRun(orb::kOutOfMemory, orb::kOutOfMemoryReport);
  } catch (...) {
    // Nothing else is thrown on purpose; should a fault of the program throw,
    // it ends as a failure too, with the temporary files removed.
    orb::endFailedRun(orb::kUnexpectedException, orb::kUnexpectedExceptionReport);
  }
  // The shell gets the terminal's own colours back.
  if (device != nullptr) device->resetColours();
  return 0;
}
