#pragma once
// The one failure the program knows: a failure code and where it happened.
// fail() ends the run there and then, through the host's endFailedRun: nothing
// unwinds, so what a failed run leaves is what the host's end removes.

#include <string>
#include <string_view>

namespace orb {

struct Failure {
  int code;
  std::string location;          // operation and file name, e.g. "open /srv/bbs/mwork/callers.log"
  std::string_view reason = {};  // none: the code's own (failureReason)
};

// Failure codes that do not come from a host error number.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kNotOpenForInput = 104;
inline constexpr int kNotOpenForOutput = 105;
inline constexpr int kWriteProtected = 150;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kOutOfMemory = 203;
// An exception of the language other than out-of-memory: a fault of the program.
inline constexpr int kUnexpectedException = 217;

// `reason`, where given, is said instead of the code's own (kInUseReason).
[[noreturn]] void fail(int code, std::string_view operation, std::string_view name,
                       std::string_view reason = {});

// Ends a failed run as Ctrl-C ends one, with nothing unwound: the report (a
// line of failureReport's) on the streams reportStreamsFor names, the
// temporary files removed, the terminal and the colours put back, then exit
// `code`. Each host supplies it beside its Ctrl-C handling (host/interrupts.h);
// it needs no memory for a report of plain ASCII.
[[noreturn]] void endFailedRun(int code, std::string_view report) noexcept;

// The reports of the failures that no file operation gives, made before they
// are needed: running out of memory, and an exception that nothing expects.
inline constexpr std::string_view kOutOfMemoryReport =
    "Runtime error 203 at allocate memory: out of memory.";
inline constexpr std::string_view kUnexpectedExceptionReport =
    "Runtime error 217 at run: unexpected exception.";

// A file name with its control codes (0 to 31, 127) as '?', its other bytes kept.
std::string printableName(std::string_view name);

// "Runtime error 002 at open OrbStats.CFG: file not found.", a line the
// console then ends; the reason is failureReason's.
std::string failureReport(const Failure& failure);

// Where the report goes: standard output, and standard error too, so that a
// batch file's log and the mail of cron keep it. When both are terminals, it
// shows once, through standard output, on the screen among the console's lines.
struct ReportStreams {
  bool output;
  bool error;
};
ReportStreams reportStreamsFor(bool outputIsTerminal, bool errorIsTerminal);

}  // namespace orb
