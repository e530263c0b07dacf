// The built program under the limits of a small VPS, a container or a shell:
// few processes (threads count among them), a small file-size limit.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "callers_log_generator.h"
#include "fault_bbs.h"
#include "terminal_runner.h"

namespace orb::testing {
namespace {

using Limits = FaultBbs;

// The process limit counts every process and thread of the real user, so the
// run takes a user id that no other process has: with a shared one the count
// would depend on what else runs. The display files are then new files.
TEST_F(Limits, ALongLogUnderAProcessLimitCountsAsWithoutOne) {
  if (runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  if (::geteuid() != 0) GTEST_SKIP() << "taking a user id of its own needs root";
  {
    std::ofstream log(logPath(), std::ios::binary | std::ios::trunc);
    bench::generateCallersLog(std::uint64_t{64} << 20, 7, [&](std::string_view call) {
      log.write(call.data(), static_cast<std::streamsize>(call.size()));
    });
  }
  ::unlink(bbsFile().c_str());
  ::unlink(ansFile().c_str());
  ASSERT_EQ(run("", {"r"}).exitCode, 0);
  const std::string bulletin = readFile(bbsFile()), ansi = readFile(ansFile());
  const std::string copyDir = makeScratchDirectory();
  const std::string program = copyProgramFor(copyDir);
  const uid_t user = 0x40000000u + static_cast<uid_t>(::getpid());
  noLeakCheck_ = true;
  for (int processes : {1, 2, 3, 6}) {
    ::unlink(bbsFile().c_str());
    ::unlink(ansFile().c_str());
    const ProgramRun limited = run(program, {"r"}, [&] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
        failBeforeStart("taking a user id of its own");
      }
      const rlimit limit{static_cast<rlim_t>(processes), static_cast<rlim_t>(processes)};
      if (::setrlimit(RLIMIT_NPROC, &limit) != 0) failBeforeStart("limiting the processes");
    });
    EXPECT_EQ(limited.exitCode, 0) << processes << " processes\n" << limited.output;
    EXPECT_EQ(readFile(bbsFile()), bulletin) << processes << " processes";
    EXPECT_EQ(readFile(ansFile()), ansi) << processes << " processes";
  }
  removeTree(copyDir);

#ifndef ORB_SANITIZED  // the sanitizers' shadow memory needs more address space
  // Little address space: threads, or their buffers, that cannot be had.
  noLeakCheck_ = false;
  ::unlink(bbsFile().c_str());
  ::unlink(ansFile().c_str());
  const ProgramRun small = run("", {"r"}, [] {
    const rlimit limit{500u << 20, 500u << 20};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) failBeforeStart("limiting the address space");
  });
  EXPECT_EQ(small.exitCode, 0) << small.output;
  EXPECT_EQ(readFile(bbsFile()), bulletin);
  EXPECT_EQ(readFile(ansFile()), ansi);
#endif
}

// Past the file-size limit (ulimit -f) the write fails with EFBIG, which the
// run reports: the signal the host sends first is ignored by the program
// itself. Both with an unnamed temporary file and with one named from the
// start (the host refuses unnamed files in the display folder, under strace).
TEST_F(Limits, AFileSizeLimitEndsTheRunWithItsErrorAndLeavesNothing) {
  if (runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  std::string log;
  while (log.size() < 20000) {
    log += "*\r\n     01/02/99 13:45  9600    1  Joe Caller\r\n    Downloaded FILE.ZIP\r\n";
  }
  writeLog(log);
  const auto limitFileSize = [] {
    const rlimit limit{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) failBeforeStart("limiting the file size");
  };
  const ProgramRun unnamed = run("", {"r"}, limitFileSize);
  EXPECT_EQ(unnamed.exitCode, 27) << unnamed.output;
  EXPECT_NE(unnamed.output.find("Runtime error 027 at write " + bbs() +
                                "/Display/MyStats.bbs: system error."),
            std::string::npos)
      << unnamed.output;
  EXPECT_TRUE(oldPairStays());
  EXPECT_EQ(leftBehind(), std::vector<std::string>());

  ProgramOptions probe;
  probe.binary = "strace";
  probe.arguments = {"-qq", "-o", "/dev/null", "true"};
  if (runProgram(probe).exitCode != 0) {
    GTEST_SKIP()
        << "strace is missing or may not trace here: the named temporary file is not tried";
  }
  const ProgramRun named =
      run("strace",
          {"-f", "-qq", "-o", "/dev/null", "-P", display(), "-e", "trace=openat", "-e",
           "inject=openat:error=EOPNOTSUPP", ORBSTATS_BINARY, "r"},
          limitFileSize);
  EXPECT_EQ(named.exitCode, 27) << named.output;
  EXPECT_NE(named.output.find("Runtime error 027 at write " + bbs() +
                              "/Display/MyStats.bbs: system error."),
            std::string::npos)
      << named.output;
  EXPECT_TRUE(oldPairStays());
  EXPECT_EQ(leftBehind(), std::vector<std::string>());
}

// A BBS folder named with code page 437 letters 128 to 159 (C-cedilla,
// U-umlaut) and 225 (sharp s), with no display folder below it.
std::string misspeltBbs(const std::string& root, const std::string& log) {
  std::string folder = root + "/B\x80\x9a\xe1S";
  ::mkdir(folder.c_str(), 0777);
  ::mkdir((folder + "/mwork").c_str(), 0777);
  writeFile(folder + "/mwork/callers.log", log);
  writeFile(root + "/OrbStats.CFG", testing::defaultConfiguration(folder));
  return folder;
}

// A failure there shows the name's own bytes when the output is a file, as
// cron's `>> orbstats.log` keeps it, and the letters on a UTF-8 terminal.
TEST_F(Limits, AFailureNamesTheFolderWithItsOwnLetters) {
  const std::string folder = misspeltBbs(root_, readFile(logPath()));
  const ProgramRun result = run("", {"r"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.output.find("Runtime error 003 at create " + folder +
                               "/display/MyStats.bbs: path not found."),
            std::string::npos)
      << result.output;

  if (runsUnderWrapper()) GTEST_SKIP() << "the terminal would show the wrapper's output too";
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"r"};
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
  TerminalProgram shown = startOnTerminal(options);
  const TerminalRun onTerminal = finishOnTerminal(shown);
  EXPECT_EQ(onTerminal.run.exitCode, 3);
  EXPECT_NE(onTerminal.run.output.find(
                root_ + "/B\u00c7\u00dc\u00dfS/display/MyStats.bbs: path not found."),
            std::string::npos)
      << onTerminal.run.output;
}

}  // namespace
}  // namespace orb::testing
