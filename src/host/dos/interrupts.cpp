#include "host/interrupts.h"

#include <memory>

#include "console/interruption.h"
#include "failure/failure.h"
#include "host/dos/dos_calls.h"
#include "host/dos/dos_runtime.h"
#include "host/temporary_file_registry.h"

namespace orb {
namespace {

ConsoleDevice* consoleToReset = nullptr;
int holdDepth = 0;
bool breakWaiting = false;
// A screen that fails while the end is reported ends the program anew:
// it is then not written again.
bool reporting = false;

void writeToHandle(std::uint16_t handle, std::string_view text) noexcept {
  dos::Registers r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = static_cast<std::uint16_t>(text.size());
  r.dx = dos::offsetOf(text.data());
  dos::callDos(r);
}

void writeToScreen(std::string_view text) noexcept {
  // Before the console exists: standard output, by DOS.
  if (consoleToReset == nullptr) {
    writeToHandle(1, text);
    return;
  }
  consoleToReset->screen().write(text);
}

}  // namespace

void installInterruptHandlers(ConsoleDevice& console) {
  consoleToReset = &console;
  dosInstallHandlers();
}

// DOS's delete takes the name itself.
PreparedRemovalPtr prepareRemoval(const std::string&) {
  return {};
}

void removePreparedFile(const char* hostPath, const PreparedRemoval*) noexcept {
  dos::Registers r;
  r.ax = 0x4100;
  r.dx = dos::offsetOf(hostPath);
  dos::callDos(r);
}

InterruptsHeld::InterruptsHeld() {
  ++holdDepth;
}

InterruptsHeld::~InterruptsHeld() {
  if (--holdDepth == 0 && breakWaiting) dos::endAfterBreak();
}

namespace dos {

namespace {

// Ctrl-C waiting in the keyboard buffer, taken from it: DOS itself looks
// only during its character calls, which the console does not use.
constexpr std::uint8_t kControlC = 3;

bool controlCWaiting() {
  std::uint16_t key = 0;
  if (!keyWaiting(key) || (key & 0xff) != kControlC) return false;
  readKey();
  return true;
}

// Ctrl-C anywhere among the keys waiting in the BIOS buffer (words from
// 0040:001A, the head, to 001C, the tail, within 0080 to 0082), taken from
// it with the keys typed before it: while the program reads no keys, a key
// typed first must not hide it.
bool controlCAmongWaitingKeys() {
  constexpr std::uint16_t kBiosData = 0x40;
  const auto word = [](std::uint16_t at) {
    return static_cast<std::uint16_t>(farByte(kBiosData, at) | farByte(kBiosData, at + 1) << 8);
  };
  const std::uint16_t first = word(0x80), end = word(0x82), tail = word(0x1c);
  unsigned keys = 0;
  for (std::uint16_t at = word(0x1a); at != tail; at = at + 2 >= end ? first : at + 2) {
    ++keys;
    if (farByte(kBiosData, at) != kControlC) continue;
    while (keys-- > 0) readKey();
    return true;
  }
  return false;
}

}  // namespace

bool breakKeyPressed() {
  return dosBreakPressed() != 0 || controlCAmongWaitingKeys();
}

// Keys read one by one: Ctrl-C counts when it is the next one; while none
// are read, wherever it waits.
void endIfBreakPressed(bool keysRead) {
  if (keysRead ? dosBreakPressed() == 0 && !controlCWaiting() : !breakKeyPressed()) return;
  if (holdDepth > 0) {
    breakWaiting = true;
    return;
  }
  endAfterBreak();
}

// The shared line, less the line end that every end of a run writes.
void endAfterBreak() {
  const std::string_view line = interruptedLine(false);
  endFailedRun(kInterruptedExitCode, line.substr(0, line.size() - 2), false);
}

void endFailedRun(int code, std::string_view report, bool onStandardError) {
  removeRememberedTemporaryFiles();
  if (!reporting) {
    reporting = true;
    writeToScreen(report);
    writeToScreen("\r\n");
    if (onStandardError) {
      writeToHandle(2, report);
      writeToHandle(2, "\r\n");
    }
    if (consoleToReset != nullptr) consoleToReset->resetColours();
  }
  endProgram(code);
}

}  // namespace dos

// Standard error is the console unless a shell redirected it: the report
// shows there too when standard output is a file or a device.
void endFailedRun(int code, std::string_view report) noexcept {
  const ReportStreams streams = reportStreamsFor(dos::isConsole(1, dos::kConsoleOutput),
                                                 dos::isConsole(2, dos::kConsoleOutput));
  dos::endFailedRun(code, report, streams.error && !report.empty());
}

}  // namespace orb

// INT 23h, Ctrl-C seen by DOS during one of its calls (start.S): held back
// around the putting in place of the display files, else the end at once.
extern "C" void dosOnBreak() {
  if (orb::holdDepth > 0) {
    orb::breakWaiting = true;
    return;
  }
  orb::dos::endAfterBreak();
}
