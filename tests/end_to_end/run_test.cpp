// `OrbStats r` on a BBS directory: the display files it writes, the screen
// it shows, and how each failure ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "bbs_directory.h"
#include "display_helpers.h"
#include "split_scan/split_scan.h"

namespace orb::end_to_end {
namespace {

TEST_F(BbsDirectory, RunWritesBothDisplayFilesForY) {
  ::umask(022);
  const ProgramRun result = run({"r"}, "", [] { ::umask(027); });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.output.find("Preparing statistics for CALLERS.LOG  01/02/99  to  01/03/99\r\n"),
            std::string::npos);
  EXPECT_NE(result.output.find("Now generating ANSI display . . . \r\n\r\nStats files complete.\r\n"
                               "\r\nThanks for using Orb SysOp Stats!!!!\r\n"),
            std::string::npos);
  const std::string ascii = readFile(bbsFile());
  EXPECT_NE(ascii.find("Node 1 :     1"), std::string::npos);
  EXPECT_EQ(testing::withoutColourSequences(readFile(ansFile())), ascii + "\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(bbsFile().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);  // 0666 less the umask
  EXPECT_EQ(listDirectory(display()), (std::vector<std::string>{"MyStats.ans", "MyStats.bbs"}));
}

// A BBS run under a DOS emulator: the configuration says C:\TRIBBS, and the
// host directory mounted as drive C: is named in the environment.
TEST_F(BbsDirectory, AMappedDriveLetterFindsTheBbsBelowItsHostDirectory) {
  const std::string drive = root_ + "/dos/c";
  ::mkdir((root_ + "/dos").c_str(), 0777);
  ::mkdir(drive.c_str(), 0777);
  ASSERT_EQ(::rename(bbs().c_str(), (drive + "/TRIBBS").c_str()), 0);
  ::rename((drive + "/TRIBBS/mwork").c_str(), (drive + "/TRIBBS/MWORK").c_str());
  ::rename((drive + "/TRIBBS/display").c_str(), (drive + "/TRIBBS/DISPLAY").c_str());
  for (const char* bbsPath : {"C:\\TRIBBS", "c:\\tribbs"}) {
    writeFile(config(), testing::defaultConfiguration(bbsPath));
    ProgramOptions options;
    options.directory = root_;
    options.arguments = {"r"};
    options.environment = {"ORBSTATS_DRIVE_C=" + drive};
    const ProgramRun result = testing::runProgram(options);
    EXPECT_EQ(result.exitCode, 0) << bbsPath << "\n" << result.output;
    EXPECT_EQ(listDirectory(drive + "/TRIBBS/DISPLAY"),
              (std::vector<std::string>{"MyStats.ans", "MyStats.bbs"}))
        << bbsPath;
    EXPECT_NE(readFile(drive + "/TRIBBS/DISPLAY/MyStats.bbs").find("Node 1 :     1"),
              std::string::npos);
    testing::removeTree(drive + "/TRIBBS/DISPLAY/MyStats.bbs");
    testing::removeTree(drive + "/TRIBBS/DISPLAY/MyStats.ans");
  }
  // Without the variable the drive is dropped and \TRIBBS is looked for at the root.
  if (fileExists("/TRIBBS") || fileExists("/tribbs")) GTEST_SKIP() << "this host has a /TRIBBS";
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.output,
            "\r\n\r\nRuntime error 003 at open /tribbs/mwork/callers.log: path not found.\r\n");
}

// Cron mails what a run writes, and a batch file's ">> orbstats.log" keeps
// its standard output: the report is on standard error and in that log, with
// the code, the operation, the name the host looked for and why it failed,
// in an environment that holds nothing at all.
TEST_F(BbsDirectory, AFailureIsReportedOnStandardErrorAndInTheLogAppendedTo) {
  testing::removeTree(bbs() + "/mwork");
  const std::string log = root_ + "/orbstats.log";
  const std::string errors = root_ + "/errors.txt";
  writeFile(log, "an earlier run\n");
  ProgramOptions options;
  options.directory = root_;
  options.binary = "env";
  options.arguments = {"-i"};
  for (const std::string& word : testing::wrapperWords()) options.arguments.push_back(word);
  options.arguments.insert(options.arguments.end(), {ORBSTATS_BINARY, "r"});
  options.inChild = [&] {
    const int appended = ::open(log.c_str(), O_WRONLY | O_APPEND);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (appended < 0 || errorFile < 0) testing::failBeforeStart("opening the log files");
    ::dup2(appended, STDOUT_FILENO);
    ::dup2(errorFile, STDERR_FILENO);
  };
  const ProgramRun result = testing::runProgram(options);
  EXPECT_EQ(result.exitCode, 3);
  const std::string report =
      "Runtime error 003 at open " + bbs() + "/mwork/callers.log: path not found.\r\n";
  EXPECT_EQ(readFile(errors), report);
  EXPECT_EQ(readFile(log), "an earlier run\n\r\n\r\n" + report);
}

TEST_F(BbsDirectory, AFullScreenDeviceIsADiskWriteError) {
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"r"};
  options.outputPath = "/dev/full";
  const ProgramRun result = testing::runProgram(options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(listDirectory(display()), std::vector<std::string>{});  // ended at its first line
}

TEST_F(BbsDirectory, NoFileHandleLeft) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
#ifdef ORB_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime itself needs file handles the limit takes away";
#endif
  // OrbStats.CFG is closed before the display folder's lock is taken and the
  // callers log opened: two handles beside the standard streams hold the
  // lock and read both, and none is left to write. (Fewer handles and the
  // loader cannot start the program.)
  const ProgramRun result = run({"r"}, "", [] {
    const rlimit limit{5, 5};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  });
  EXPECT_EQ(result.exitCode, 4);
  const std::string report =
      "Runtime error 004 at create " + bbs() + "/display/MyStats.bbs: too many open files.\r\n";
  ASSERT_GE(result.output.size(), report.size());
  EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report);
}

// Address space limits from far too little upwards: at each the program does
// not start at all (the loader fails), or ends with 203 and its report with
// the old display files in place and no temporary file, or completes; never a
// crash or std::terminate's abort. Some limit must give 203.
TEST_F(BbsDirectory, OutOfMemoryEndsWithRuntimeError203) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
#ifdef ORB_SANITIZED
  GTEST_SKIP() << "the sanitizer runtime needs far more address space than any limit here";
#endif
  writeFile(bbsFile(), "old bulletin");
  const std::string report = "Runtime error 203 at allocate memory: out of memory.\r\n";
  std::vector<std::string> bulletinsAfter203;
  int outOfMemory = 0;
  bool completed = false;
  for (rlim_t limit = 1 << 20; !completed && limit < (rlim_t{256} << 20); limit += 32 << 10) {
    const ProgramRun result = run({"r"}, "", [limit] {
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDERR_FILENO);  // the loader's complaints
      const rlimit memory{limit, limit};
      ::setrlimit(RLIMIT_AS, &memory);
    });
    if (result.output.empty()) continue;  // the program never started
    ASSERT_EQ(result.signal, 0) << limit;
    if (result.exitCode == 0) {
      completed = true;
      break;
    }
    ASSERT_EQ(result.exitCode, 203) << limit << result.output;
    ++outOfMemory;
    ASSERT_GE(result.output.size(), report.size());
    EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report) << limit;
    bulletinsAfter203.push_back(readFile(bbsFile()));
    expectNoTemporaryFiles();
  }
  ASSERT_TRUE(completed);
  EXPECT_GT(outOfMemory, 0);
  // Each time the bulletin was the old one or a whole new one.
  const std::string ascii = readFile(bbsFile());
  for (const std::string& bulletin : bulletinsAfter203) {
    EXPECT_TRUE(bulletin == "old bulletin" || bulletin == ascii) << bulletin.size();
  }
}

// A name too long for any host fails with 3 at the create, and the old file stays.
TEST_F(BbsDirectory, ANameTooLongForTheHostFailsWith3) {
  const std::string statsName(252, 'S');  // 256 characters with ".bbs"
  writeFile(config(), testing::defaultConfiguration(bbs(), statsName));
  writeFile(bbsFile(), "old bulletin");
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 3);
  const std::string report = "Now generating ASCII display ...\r\nRuntime error 003 at create " +
                             bbs() + "\\display\\" + statsName + ".bbs: path not found.\r\n";
  ASSERT_GE(result.output.size(), report.size());
  EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report);
  EXPECT_EQ(listDirectory(display()), std::vector<std::string>{"MyStats.bbs"});
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
}

TEST_F(BbsDirectory, ALongLogCountsAsWhenReadFrontToBack) {
  // Past the size from which the scan is split over the CPUs, with calls
  // whose decoders keep the values before them.
  std::string log;
  const std::string calls[] = {
      kLog,
      "*\r\n     01/04/99 1x:00  7200    x  Bob\r\n    Read bulletin 1\r\n",
      "*\r\n     12/30/98 23:59  14400    3  Sue\r\n    New user added\r\n",
      "*\r\n*\r\n*\r\n    Requested chat\r\n",
  };
  for (std::uint32_t state = 3; log.size() < (6u << 20);) {
    state = state * 1664525u + 1013904223u;
    log += calls[(state >> 8) % std::size(calls)];
  }
  ASSERT_GT(scanSplitFor(log.size(), 2).threads, 1);
  const std::string logPath = bbs() + "/mwork/callers.log";
  writeFile(logPath, log);
  const ProgramRun split = run({"r"});
  EXPECT_EQ(split.exitCode, 0);
  const std::string splitAscii = readFile(bbsFile()), splitAnsi = readFile(ansFile());

  // The same bytes through a pipe, which the program reads front to back.
  ::unlink(logPath.c_str());
  ASSERT_EQ(::mkfifo(logPath.c_str(), 0666), 0);
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"r"};
  testing::RunningProgram running = testing::startProgram(options);
  const int writer = ::open(logPath.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  for (std::size_t at = 0; at < log.size();) {
    const ssize_t n = ::write(writer, log.data() + at, log.size() - at);
    ASSERT_GT(n, 0);
    at += static_cast<std::size_t>(n);
  }
  ::close(writer);
  const ProgramRun frontToBack = testing::finishProgram(running);
  EXPECT_EQ(frontToBack.exitCode, 0);
  EXPECT_EQ(split.output, frontToBack.output);
  EXPECT_EQ(splitAscii, readFile(bbsFile()));
  EXPECT_EQ(splitAnsi, readFile(ansFile()));
  EXPECT_NE(splitAscii.find("Node 2 : "), std::string::npos);
}

TEST_F(BbsDirectory, CtrlCDuringTheScanKeepsTheOldDisplayFiles) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  writeFile(bbsFile(), "old bulletin");
  writeFile(ansFile(), "old ansi bulletin");
  // A log that never ends: the program is still scanning when Ctrl-C comes.
  const std::string log = bbs() + "/mwork/callers.log";
  ::unlink(log.c_str());
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"r"};
  testing::RunningProgram running = testing::startProgram(options);
  const int writer = ::open(log.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  for (int i = 0; i < 1000; ++i) ASSERT_GT(::write(writer, kLog.data(), kLog.size()), 0);
  ::kill(running.pid, SIGINT);
  const ProgramRun result = testing::finishProgram(running);
  ::close(writer);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.output.substr(result.output.size() - 4), "^C\r\n");
  EXPECT_EQ(result.output.find("Stats files complete."), std::string::npos);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
  EXPECT_EQ(readFile(ansFile()), "old ansi bulletin");
  expectNoTemporaryFiles();
}

}  // namespace
}  // namespace orb::end_to_end
