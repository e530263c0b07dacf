#include "host/interrupts.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "console/interruption.h"
#include "failure/failure.h"
#include "host/temporary_file_registry.h"
#include "host/windows/console_device.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

// The handler runs on a thread of its own, so holds are a lock: it waits for
// the one that stands, and once it has the lock it never lets go.
CRITICAL_SECTION& holdLock() {
  static CRITICAL_SECTION lock;
  static const bool ready = (::InitializeCriticalSection(&lock), true);
  (void)ready;
  return lock;
}

ConsoleDevice* consoleToReset = nullptr;

// Ctrl-C and Ctrl-Break end the program with "^C", a line end and 255; a
// closed console window, a logoff or a shutdown end it too, without the text.
// Temporary files go first; a file still open was made with delete sharing,
// and goes when the process closes it.
BOOL WINAPI onControlEvent(DWORD event) {
  ::EnterCriticalSection(&holdLock());
  removeRememberedTemporaryFiles();
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
    writeOnStandardOutput(interruptedLine(false));
  }
  if (consoleToReset != nullptr) consoleToReset->resetColours();
  restoreHostConsoleModes();
  // Not ExitProcess: that would run the library's clean-up while the main
  // thread may stand in the middle of it.
  ::TerminateProcess(::GetCurrentProcess(), kInterruptedExitCode);
  return TRUE;
}

}  // namespace

void endFailedRun(int code, std::string_view report) noexcept {
  // Ctrl-C waits, then finds the run ending; a second failure on the way
  // out ends with the first one's code.
  ::EnterCriticalSection(&holdLock());
  static UINT endingWith = 0;
  if (endingWith != 0) ::TerminateProcess(::GetCurrentProcess(), endingWith);
  endingWith = static_cast<UINT>(code);
  removeRememberedTemporaryFiles();
  const ReportStreams streams = reportStreamsFor(standardHandleIsConsole(STD_OUTPUT_HANDLE),
                                                 standardHandleIsConsole(STD_ERROR_HANDLE));
  if (streams.output && !report.empty()) {
    writeOnStandardHandle(STD_OUTPUT_HANDLE, report);
    writeOnStandardHandle(STD_OUTPUT_HANDLE, "\r\n");
  }
  if (streams.error && !report.empty()) {
    writeOnStandardHandle(STD_ERROR_HANDLE, report);
    writeOnStandardHandle(STD_ERROR_HANDLE, "\r\n");
  }
  if (consoleToReset != nullptr) consoleToReset->resetColours();
  restoreHostConsoleModes();
  // As for Ctrl-C: the library's clean-up is not run.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(code));
  ::ExitProcess(static_cast<UINT>(code));
}

void installInterruptHandlers(ConsoleDevice& console) {
  holdLock();
  consoleToReset = &console;
  ::SetConsoleCtrlHandler(onControlEvent, TRUE);
}

// The wide name DeleteFileW takes, made ahead: the end of a run that ran out
// of memory removes the files too.
struct PreparedRemoval {
  std::wstring path;
};

PreparedRemovalPtr prepareRemoval(const std::string& hostPath) {
  return PreparedRemovalPtr(new PreparedRemoval{win32PathOf(hostPath)},
                            {[](const PreparedRemoval* prepared) noexcept { delete prepared; }});
}

void removePreparedFile(const char*, const PreparedRemoval* prepared) noexcept {
  ::DeleteFileW(prepared->path.c_str());
}

InterruptsHeld::InterruptsHeld() {
  ::EnterCriticalSection(&holdLock());
}

InterruptsHeld::~InterruptsHeld() {
  ::LeaveCriticalSection(&holdLock());
}

}  // namespace orb
