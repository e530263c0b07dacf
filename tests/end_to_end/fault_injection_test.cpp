// The built program with the host's calls made to fail under strace: each
// call of the read and write paths in turn, with the errors a full disk, a
// failing disk and a refused permission give, signals during the scan and
// the writing, and a log that changes while it is read. Where the program
// recovers by design, both display files are new; everywhere else the run
// fails naming the file, the old pair stays byte for byte and nothing is left.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "fault_bbs.h"

namespace orb::testing {
namespace {

// The calls aimed at, and the errors each is given.
const std::vector<std::string> kCalls = {"openat", "read",   "pread64", "write",  "fsync",
                                         "fchmod", "fchown", "linkat",  "rename", "close"};

std::vector<std::string> errorsFor(const std::string& call) {
  std::vector<std::string> errors = {"EIO", "ENOSPC", "EACCES"};
  if (call == "fchown" || call == "fchmod") errors.push_back("EPERM");
  if (call == "linkat") errors.push_back("ENOENT");
  return errors;
}

// strace's option that makes the `number`th call of `call` do `what`.
std::string injection(const std::string& call, const std::string& what, int number) {
  std::string option = "inject=";
  option += call;
  option += ':';
  option += what;
  option += ":when=";
  option += std::to_string(number);
  return option;
}

// strace runs, and may trace a child here (no seccomp or Yama rule against it).
std::string whyStraceCannotRun() {
  if (runsUnderWrapper()) return "the program runs under a wrapper";
  ProgramOptions options;
  options.binary = "strace";
  options.arguments = {"-qq", "-o", "/dev/null", "true"};
  const ProgramRun probe = runProgram(options);
  if (probe.exitCode != 0) return "strace is missing or may not trace here (ptrace refused)";
  return "";
}

// One call of a traced run: its name, its number among the calls of that
// name (strace's `when`), and its line with the descriptors' paths (-y).
struct Call {
  std::string name;
  int number = 0;
  std::string line;
  bool findsTheLock = false;  // a listing that maps the display folder for its lock
};

// A run with unnamed temporary files, or with named ones from the start: the
// host's check that an unnamed file can be named later is made to fail.
enum class Temporaries { kUnnamed, kNamed };

class FaultInjection : public FaultBbs {
 protected:
  void SetUp() override {
    const std::string why = whyStraceCannotRun();
    if (!why.empty()) GTEST_SKIP() << why;
    FaultBbs::SetUp();
    // The new pair, as a run without faults writes it.
    ASSERT_EQ(run("", {"r"}).exitCode, 0);
    newBulletin_ = readFile(bbsFile());
    newAnsi_ = readFile(ansFile());
    putOldFiles();
  }

  std::vector<std::string> straced(std::vector<std::string> options) {
    std::vector<std::string> arguments = {"-f", "-qq"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(ORBSTATS_BINARY);
    arguments.push_back("r");
    return arguments;
  }

  // The options that make the run take named temporary files: its checks of
  // /proc/self/fd fail, as where /proc is not mounted.
  std::vector<std::string> namedOptions(Temporaries temporaries) {
    if (temporaries == Temporaries::kUnnamed) return {};
    std::vector<int> checks;
    int number = 0;
    for (const std::string& line : trace({"-e", "trace=access"})) {
      ++number;
      if (line.find("\"/proc/self/fd/") != std::string::npos) checks.push_back(number);
    }
    EXPECT_EQ(checks.size(), 2u) << "one check for each display file";
    if (checks.size() != 2) return {};
    return {"-e", "inject=access:error=ENOENT:when=" + std::to_string(checks[0]) + ".." +
                      std::to_string(checks[1]) + "+" + std::to_string(checks[1] - checks[0])};
  }

  // The lines of a traced run without faults; the old pair is put back after it.
  std::vector<std::string> trace(std::vector<std::string> options) {
    const std::string out = root_ + "/trace.txt";
    options.insert(options.begin(), {"-y", "-o", out});
    EXPECT_EQ(run("strace", straced(options)).exitCode, 0);
    std::vector<std::string> lines;
    std::ifstream in(out);
    for (std::string line; std::getline(in, line);) {
      // The PID in front of each line with -f, padded with blanks to a width.
      const std::size_t digits = line.find_first_not_of("0123456789");
      if (digits != std::string::npos && digits > 0 && line[digits] == ' ')
        line.erase(0, line.find_first_not_of(' ', digits));
      lines.push_back(line);
    }
    ::unlink(out.c_str());
    putOldFiles();
    return lines;
  }

  // Every call of kCalls that touches a file of the BBS or OrbStats.CFG.
  std::vector<Call> callsOfInterest(const std::vector<std::string>& lines) {
    std::map<std::string, int> numbers;
    std::vector<Call> calls;
    const std::regex currentDirectory("AT_FDCWD<[^>]*>");
    // The display folder is mapped for its lock, and again for the sweep of
    // what earlier runs left, which lists it: the listings up to there.
    bool lockFound = false, swept = false;
    for (const std::string& line : lines) {
      const bool displayListed = line.find("\"" + display() + "\"") != std::string::npos &&
                                 line.find("O_DIRECTORY") != std::string::npos;
      lockFound = lockFound || line.find("ORBSTATS.LCK") != std::string::npos;
      const bool mapsTheFolder =
          !swept && !displayListed && line.find("O_DIRECTORY") != std::string::npos;
      swept = swept || (lockFound && displayListed);
      const std::string name = line.substr(0, line.find('('));
      if (std::find(kCalls.begin(), kCalls.end(), name) == kCalls.end()) continue;
      const int number = ++numbers[name];
      const std::string plain = std::regex_replace(line, currentDirectory, "AT_FDCWD");
      if (plain.find(root_ + "/") == std::string::npos) continue;
      calls.push_back({name, number, plain, mapsTheFolder});
    }
    return calls;
  }

  // Where the program gets on by design: another way to a temporary file,
  // the clean-up of stale ones, the sync of the folder, a group or mode the
  // file system refuses, a descriptor closed after reading.
  bool recoversFrom(const Call& call, const std::string& error) {
    // A folder on the way to the lock taken as spelt does without the lock;
    // the lock's own calls fail to a run without it, as the create of its
    // files then reports what is wrong.
    if (call.findsTheLock) return error == "EACCES";
    if (call.line.find("ORBSTATS.LCK") != std::string::npos) return true;
    const std::string folder = "\"" + display() + "\"";
    const std::string folderFd = "<" + display() + ">";
    // The earlier bulletin is read for a copy to put back; without it the
    // pair is replaced as a single file is.
    const std::string earlier = display() + "/MyStats.bbs";
    if ((call.name == "openat" || call.name == "read" || call.name == "close") &&
        call.line.find(earlier) != std::string::npos &&
        (call.name != "openat" || call.line.find("O_RDONLY") != std::string::npos)) {
      return true;
    }
    if (call.name == "openat") {
      return call.line.find("O_TMPFILE") != std::string::npos ||
             (call.line.find(folder) != std::string::npos &&
              call.line.find("O_DIRECTORY") != std::string::npos);
    }
    if (call.name == "fsync") return call.line.find(folderFd) != std::string::npos;
    if (call.name == "fchown" || call.name == "fchmod") return error == "EPERM";
    if (call.name == "linkat") {
      // Naming an unnamed file falls back to its descriptor (for root); an
      // old file gone meanwhile needs no second name.
      const bool naming = call.line.find("/proc/self/fd/") != std::string::npos;
      return error == "ENOENT" && (!naming || ::geteuid() == 0);
    }
    // Only the close of a named temporary file comes before it is in place;
    // an unnamed one is closed once it is, synced, and the others were read.
    if (call.name == "close") return call.line.find(display() + "/.OrbStats-") == std::string::npos;
    return false;
  }

  std::string failureMessageOf(const ProgramRun& result) {
    const std::size_t at = result.output.find("Runtime error ");
    return at == std::string::npos ? "" : result.output.substr(at);
  }

  bool namesAFile(const std::string& message) {
    for (const std::string& name :
         {std::string(" OrbStats.CFG: "), logPath() + ": ", bbsFile() + ": ", ansFile() + ": ",
          // A folder that could not be listed: the name as far as it was found, the rest as spelt.
          bbs() + "/mwork/callers.log: ", bbs() + "/MWORK/callers.log: ",
          bbs() + "/display/MyStats.bbs: ", bbs() + "/display/MyStats.ans: ",
          // The display folder, mapped for its lock before the log is read.
          bbs() + "/display/: "}) {
      if (message.find(name) != std::string::npos) return true;
    }
    return false;
  }

  // Each call of interest with each of its errors; returns the cases tried.
  int injectEveryFault(Temporaries temporaries, int& keptOld) {
    const std::vector<std::string> named = namedOptions(temporaries);
    std::vector<std::string> options = {"-e", "trace=" + [&] {
                                          std::string all = "access";
                                          for (const std::string& call : kCalls) all += "," + call;
                                          return all;
                                        }()};
    options.insert(options.end(), named.begin(), named.end());
    const std::vector<Call> calls = callsOfInterest(trace(options));
    // pread64: each replacement read back before it takes its place (the
    // log here is too short to be read at offsets).
    std::vector<std::string> aimedAt = {"openat", "read",   "pread64", "write", "fsync",
                                        "fchmod", "fchown", "rename",  "close"};
    if (temporaries == Temporaries::kUnnamed) aimedAt.push_back("linkat");
    for (const std::string& expected : aimedAt) {
      EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                              [&](const Call& call) { return call.name == expected; }))
          << "no " << expected << " was aimed at";
    }
    int cases = 0;
    for (const Call& call : calls) {
      // With named files from the start, a refused unnamed one shows nothing
      // new, and it would move the checks that the run aims at.
      if (temporaries == Temporaries::kNamed && call.line.find("O_TMPFILE") != std::string::npos)
        continue;
      for (const std::string& error : errorsFor(call.name)) {
        std::vector<std::string> faulty = {
            "-o",
            "/dev/null",
            "-e",
            "trace=access," + call.name,
            "-e",
            "inject=" + call.name + ":error=" + error + ":when=" + std::to_string(call.number)};
        faulty.insert(faulty.end(), named.begin(), named.end());
        const ProgramRun result = run("strace", straced(faulty));
        ++cases;
        const std::string where = error + " on " + call.line;
        if (recoversFrom(call, error)) {
          EXPECT_EQ(result.exitCode, 0) << where << "\n" << result.output;
          EXPECT_TRUE(newPairInPlace()) << where;
        } else {
          const std::string message = failureMessageOf(result);
          EXPECT_NE(result.exitCode, 0) << where;
          EXPECT_EQ(result.signal, 0) << where;
          EXPECT_TRUE(namesAFile(message)) << where << "\n" << result.output;
          EXPECT_TRUE(oldPairStays()) << where;
          if (oldPairStays() && leftBehind().empty()) ++keptOld;
        }
        EXPECT_EQ(leftBehind(), std::vector<std::string>()) << where;
        putOldFiles();
        for (const std::string& file : leftBehind()) ::unlink(file.c_str());
      }
    }
    return cases;
  }

  bool newPairInPlace() const {
    return readFile(bbsFile()) == newBulletin_ && readFile(ansFile()) == newAnsi_;
  }

  std::string newBulletin_;
  std::string newAnsi_;
};

TEST_F(FaultInjection, EveryCallOfTheReadAndWritePathsFailingInTurn) {
  const auto started = std::chrono::steady_clock::now();
  int keptOld = 0;
  const int unnamed = injectEveryFault(Temporaries::kUnnamed, keptOld);
  const int named = injectEveryFault(Temporaries::kNamed, keptOld);
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started);
  std::printf(
      "fault injection: %d cases (%d with unnamed, %d with named temporary files), %d "
      "failed runs left the old pair and nothing else, %.1f s\n",
      unnamed + named, unnamed, named, keptOld, seconds.count());
  EXPECT_GT(unnamed, 50);
  EXPECT_GT(named, 50);
}

// A folder listing that fails while a name's letter case is looked up is
// reported with its own error, not as a missing path.
TEST_F(FaultInjection, AFailedListingIsReportedWithItsError) {
  const std::vector<std::string> lines = trace({"-e", "trace=openat"});
  // The last listing of the BBS directory before the log opens is the log's
  // own (the display folder's lock maps that directory before it).
  int number = 0, listing = 0, lastListing = 0;
  for (const std::string& line : lines) {
    ++number;
    if (line.find("\"" + bbs() + "\"") != std::string::npos) lastListing = number;
    const bool log = line.find("callers.log") != std::string::npos ||
                     line.find("CALLERS.LOG") != std::string::npos;
    if (log && listing == 0) listing = lastListing;
  }
  ASSERT_GT(listing, 0);
  const ProgramRun result =
      run("strace", straced({"-o", "/dev/null", "-e", "trace=openat", "-e",
                             "inject=openat:error=EIO:when=" + std::to_string(listing)}));
  EXPECT_EQ(result.exitCode, 161);
  EXPECT_NE(failureMessageOf(result).find("at open " + bbs() + "/mwork/callers.log: "),
            std::string::npos)
      << result.output;
  const ProgramRun noDescriptor =
      run("strace", straced({"-o", "/dev/null", "-e", "trace=openat", "-e",
                             "inject=openat:error=EMFILE:when=" + std::to_string(listing)}));
  EXPECT_EQ(noDescriptor.exitCode, 4);
}

// SIGINT, SIGTERM and SIGHUP while the log is read and while a display file
// is written: the old pair stays and no temporary file is left.
TEST_F(FaultInjection, SignalsDuringTheScanAndTheWriting) {
  int logRead = 0, fileWrite = 0, rename = 0;
  std::map<std::string, int> numbers;
  for (const std::string& line : trace({"-y", "-e", "trace=read,write,rename"})) {
    const std::string name = line.substr(0, line.find('('));
    const int number = ++numbers[name];
    if (name == "read" && logRead == 0 && line.find("CALLERS.LOG") != std::string::npos)
      logRead = number;
    if (name == "write" && fileWrite == 0 && line.find(display()) != std::string::npos)
      fileWrite = number;
    if (name == "rename" && rename == 0) rename = number;
  }
  ASSERT_GT(logRead, 0) << "no read of the log in the trace of " << numbers["read"] << " reads";
  ASSERT_GT(fileWrite, 0);
  ASSERT_GT(rename, 0);
  for (const std::string signal : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    for (const auto& [call, number] :
         {std::pair<std::string, int>{"read", logRead}, {"write", fileWrite}}) {
      const ProgramRun result =
          run("strace", straced({"-o", "/dev/null", "-e", "trace=" + call, "-e",
                                 injection(call, "signal=" + signal, number)}));
      std::string where = signal;
      where += " at ";
      where += call;
      if (signal == "SIGINT") {
        EXPECT_EQ(result.exitCode, 255) << where;
      } else {
        EXPECT_EQ(result.signal, signal == "SIGTERM" ? SIGTERM : SIGHUP) << where;
      }
      EXPECT_TRUE(oldPairStays()) << where;
      EXPECT_EQ(leftBehind(), std::vector<std::string>()) << where;
      putOldFiles();
    }
    // While the pair is put in place the signal waits: both files are new.
    const ProgramRun result =
        run("strace", straced({"-o", "/dev/null", "-e", "trace=rename", "-e",
                               injection("rename", "signal=" + signal, rename)}));
    EXPECT_TRUE(newPairInPlace()) << signal << " at the rename";
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(leftBehind(), std::vector<std::string>());
    putOldFiles();
  }
}

// A log cut short while it is read (a read that ends early, as after a
// truncation), or one that is cut or grows while the split scan waits in a
// read: the run counts what it read and writes a whole new pair.
TEST_F(FaultInjection, ALogThatChangesWhileItIsRead) {
  const std::string call =
      "*\r\n     01/02/99 13:45  9600    1  Joe Caller\r\n    Downloaded FILE.ZIP\r\n";
  std::string log;
  while (log.size() < (1u << 20)) log += call;
  writeLog(log);
  // The number of the log's second read of the given call.
  const auto secondReadOfTheLog = [&](const std::string& read) {
    int number = 0, ofTheLog = 0;
    for (const std::string& line : trace({"-e", "trace=" + read})) {
      if (line.substr(0, line.find('(')) != read) continue;
      ++number;
      if (line.find("CALLERS.LOG") != std::string::npos && ++ofTheLog == 2) return number;
    }
    return 0;
  };
  const int read = secondReadOfTheLog("read");
  ASSERT_GT(read, 0);
  const ProgramRun cut =
      run("strace", straced({"-o", "/dev/null", "-e", "trace=read", "-e",
                             "inject=read:retval=0:when=" + std::to_string(read)}));
  EXPECT_EQ(cut.exitCode, 0) << cut.output;
  EXPECT_FALSE(oldPairStays());
  EXPECT_EQ(leftBehind(), std::vector<std::string>());
  putOldFiles();

  while (log.size() < (6u << 20)) log += call;
  for (const bool grows : {false, true}) {
    writeLog(log);
    const int pread = secondReadOfTheLog("pread64");
    ASSERT_GT(pread, 0);
    ProgramOptions options;
    options.directory = root_;
    options.binary = "strace";
    options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    options.arguments =
        straced({"-o", "/dev/null", "-e", "trace=pread64", "-e",
                 "inject=pread64:delay_enter=300000:when=" + std::to_string(pread)});
    RunningProgram running = startProgram(options);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    if (grows) {
      std::ofstream more(logPath(), std::ios::binary | std::ios::app);
      more << log.substr(0, 1 << 20);
    } else {
      EXPECT_EQ(::truncate(logPath().c_str(), static_cast<off_t>(log.size() / 3)), 0);
    }
    const ProgramRun changed = finishProgram(running);
    EXPECT_EQ(changed.exitCode, 0) << (grows ? "grown" : "cut") << "\n" << changed.output;
    EXPECT_FALSE(oldPairStays()) << (grows ? "grown" : "cut");
    EXPECT_EQ(leftBehind(), std::vector<std::string>());
    putOldFiles();
  }
}

}  // namespace
}  // namespace orb::testing
