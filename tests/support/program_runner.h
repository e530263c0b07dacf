#pragma once
// Runs the built OrbStats as a SysOp would: in a directory, with arguments,
// typed input and its output captured.

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace orb::testing {

struct ProgramRun {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string output;
  std::string startFailure;  // why the program was never started, such as a failed exec
};

struct ProgramOptions {
  std::string directory;
  std::vector<std::string> arguments;
  std::string input;                     // standard input; empty: /dev/null
  std::vector<std::string> environment;  // extra NAME=value entries
  std::function<void()> inChild;         // runs in the child before exec
  std::string outputPath;                // standard output; empty: captured
  std::string binary;                    // empty: the built OrbStats (see runsUnderWrapper)
  bool wrapped = false;                  // a given binary runs under the wrapper too
};

ProgramRun runProgram(const ProgramOptions& options);

// ORBSTATS_WRAPPER, such as "valgrind -q --error-exitcode=99", runs the built
// program under another program; tests of limits and signals then skip.
bool runsUnderWrapper();
// The words of ORBSTATS_WRAPPER, for a test that starts the program through
// another program (env, a shell) and must put the wrapper in front of it.
std::vector<std::string> wrapperWords();

// In a forked child, its standard files set: the options' environment and
// inChild step, then the program, under ORBSTATS_WRAPPER as runProgram has
// it. Returns only when the exec failed, with the name it could not start.
std::string execProgram(const ProgramOptions& options);

// A started program whose standard input stays open for writing.
struct RunningProgram {
  pid_t pid = -1;
  int input = -1;
  std::string outputPath;
  std::string startFailure;
};
RunningProgram startProgram(const ProgramOptions& options);
// A program that was never started is a test failure that says why.
ProgramRun finishProgram(RunningProgram& running);

// For an `inChild` step that fails: tells the test which step failed and why
// (errno), in place of an exit code that would leave it guessing.
[[noreturn]] void failBeforeStart(const std::string& step);

// Runs in the child: a root test process gives up root for user and group
// 65534 (nobody), so that permissions are checked; others stay who they are.
void becomeUnprivileged();
bool dropsToUnprivileged();
// A copy of the built program, executable by every user, in `directory`; the
// build tree itself may sit where user 65534 cannot enter (a clone in /root).
std::string copyProgramFor(const std::string& directory);

// A fresh directory under /tmp that every user may enter.
std::string makeScratchDirectory();
void removeTree(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
std::string readFile(const std::string& path);
bool fileExists(const std::string& path);
// Names in a directory, sorted.
std::vector<std::string> listDirectory(const std::string& path);

// The OrbStats.CFG of the end-to-end runs, as `OrbStats c` writes it: a BBS
// directory, "Joe Sysop" of "The Orb BBS", a bulletin name and the ANSI flag.
// (tests/end_to_end/fixture.sh writes the same for the scripts.)
inline std::string defaultConfiguration(const std::string& bbsPath,
                                        const std::string& statsName = "MyStats",
                                        const std::string& ansiFlag = "Y") {
  return bbsPath + "\r\nJoe Sysop\r\nThe Orb BBS\r\n" + statsName + "\r\n" + ansiFlag + "\r\n";
}

}  // namespace orb::testing
