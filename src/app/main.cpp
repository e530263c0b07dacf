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

namespace {

// Shows what the screen still holds, then a fixed report, straight to the
// device so that no memory is needed.
void showReport(orb::Console& console, orb::ConsoleDevice* device,
                std::string_view report) noexcept {
  if (device == nullptr) return;
  try {
    console.output.flush();
    device->screen().write(report);
  } catch (...) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  orb::ConsoleDevice* device = nullptr;
  orb::Console console;
  int exitCode = 0;
  // Every way out of the run comes here, so temporary files are removed as
  // the stack unwinds and no exception reaches std::terminate.
  try {
    device = &orb::hostConsole();
    orb::openConsole(console, *device);
    orb::installInterruptHandlers(*device);
    // The argument is a text like any other: at most 255 characters.
    const orb::LongText firstArgument(argc > 1 ? std::string_view(argv[1]) : std::string_view());
    orb::runOrbStats(firstArgument, console, orb::hostFileSystem(), orb::processorsAvailable());
  } catch (const orb::Failure& failure) {
    exitCode = failure.code;
    // Through the console writer, which shows the report's characters as the
    // screen shows every text; if the screen itself fails, or no memory is
    // left to make the report, the exit code still tells.
    try {
      console.output.flush();
      console.output.writeText(orb::failureReport(failure), 0);
      console.output.endLine();
    } catch (...) {
    }
  } catch (const std::bad_alloc&) {
    exitCode = orb::kOutOfMemory;
    showReport(console, device, "Runtime error 203 at allocate memory.\r\n");
  } catch (...) {
    // Nothing else is thrown on purpose; should a fault of the program throw,
    // it ends as a failure too, with the temporary files removed.
    exitCode = orb::kUnexpectedException;
    showReport(console, device, "Runtime error 217 at unexpected exception.\r\n");
  }
  // The shell gets the terminal's own colours back.
  if (device != nullptr) device->resetColours();
  return exitCode;
}
