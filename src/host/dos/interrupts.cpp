#include "host/interrupts.h"

#include <cstring>
#include <memory>

#include "host/dos/dos_calls.h"
#include "host/dos/dos_runtime.h"
#include "textio/interruption.h"

namespace orb {
namespace {

struct TemporaryFile {
  int id;
  std::unique_ptr<char[]> hostPath;
  TemporaryFile* next;
};
TemporaryFile* temporaryFiles = nullptr;
int lastTemporaryFileId = -1;
ConsoleDevice* consoleToReset = nullptr;
int holdDepth = 0;
bool breakWaiting = false;
// A screen that fails while the end is reported ends the program anew:
// it is then not written again.
bool reporting = false;

void removeTemporaryFiles() {
  for (const TemporaryFile* file = temporaryFiles; file != nullptr; file = file->next) {
    dos::Registers r;
    r.ax = 0x4100;
    r.dx = dos::offsetOf(file->hostPath.get());
    dos::callDos(r);
  }
  temporaryFiles = nullptr;
}

void writeToScreen(std::string_view text) noexcept {
  if (consoleToReset == nullptr) {
    // Before the console exists: standard output, by DOS.
    dos::Registers r;
    r.ax = 0x4000;
    r.bx = 1;
    r.cx = static_cast<std::uint16_t>(text.size());
    r.dx = dos::offsetOf(text.data());
    dos::callDos(r);
    return;
  }
  consoleToReset->screen().write(text);
}

}  // namespace

void installInterruptHandlers(ConsoleDevice& console) {
  consoleToReset = &console;
  dosInstallHandlers();
}

int rememberTemporaryFile(const std::string& hostPath) {
  auto path = std::make_unique<char[]>(hostPath.size() + 1);
  std::memcpy(path.get(), hostPath.c_str(), hostPath.size() + 1);
  auto* file = new TemporaryFile{++lastTemporaryFileId, std::move(path), temporaryFiles};
  temporaryFiles = file;
  return file->id;
}

void forgetTemporaryFile(int id) {
  for (TemporaryFile** link = &temporaryFiles; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == id) {
      const std::unique_ptr<TemporaryFile> gone(*link);
      *link = gone->next;
      return;
    }
  }
}

InterruptsHeld::InterruptsHeld() {
  ++holdDepth;
}

InterruptsHeld::~InterruptsHeld() {
  if (--holdDepth == 0 && breakWaiting) dos::endAfterBreak();
}

namespace dos {

void endIfBreakPressed() {
  if (dosBreakPressed() == 0) return;
  if (holdDepth > 0) {
    breakWaiting = true;
    return;
  }
  endAfterBreak();
}

namespace {

// The temporary files removed, `line` on the screen, its colours back, exit `code`.
[[noreturn]] void endWithLine(int code, std::string_view line, std::string_view lineEnd) {
  removeTemporaryFiles();
  if (!reporting) {
    reporting = true;
    writeToScreen(line);
    writeToScreen(lineEnd);
    if (consoleToReset != nullptr) consoleToReset->resetColours();
  }
  endProgram(code);
}

}  // namespace

void endAfterBreak() {
  endWithLine(kInterruptedExitCode, interruptedLine(false), "");
}

void endFailedRun(int code, std::string_view report) {
  endWithLine(code, report, "\r\n");
}

}  // namespace dos

// Standard error is the console itself on DOS: the report shows once, there.
void endFailedRun(int code, std::string_view report) noexcept {
  dos::endFailedRun(code, report);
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
