// The built program, run as a SysOp runs it: a BBS directory, OrbStats.CFG,
// `OrbStats r`, the files it leaves behind and its exit code.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "display_helpers.h"
#include "log/parallel_scan.h"
#include "program_runner.h"

namespace orb {
namespace {

using testing::fileExists;
using testing::listDirectory;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::readFile;
using testing::writeFile;

const std::string kLog =
    "*\r\n     01/02/99 13:45  9600    1  Joe Caller\r\n"
    "    Downloaded FILE.ZIP\r\n"
    "*\r\n     01/03/99 08:10  2400    2  Ann Other\r\n"
    "    Lost carrier\r\n";

const std::string kUsage =
    "\r\n\r\n" + std::string(34, ' ') + "Orb Software\r\n\r\n" + std::string(36, ' ') +
    "presents\r\n\r\n" + std::string(33, ' ') + "Orb SysOp Stats\r\n\r\n\r\n\r\n" +
    std::string(21, ' ') + " Please enter <C> to configure OrbStats\r\n" + std::string(21, ' ') +
    " Pelase enter <R> to run OrbStats.     \r\n\r\n" + std::string(31, ' ') +
    " Example |  OrbStats c\r\n\r\nThanks for using Orb SysOp Stats!!!!\r\n";

bool runningAsRoot() {
  return ::geteuid() == 0;
}

// Permission failures only show for a user the system checks; root is not one.
void becomeUnprivileged() {
  if (::geteuid() == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(122);
  }
}

class BbsDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::makeScratchDirectory();
    ::mkdir(bbs().c_str(), 0777);
    ::mkdir((bbs() + "/mwork").c_str(), 0777);
    ::mkdir(display().c_str(), 0777);
    ::chmod(display().c_str(), 0777);
    writeFile(bbs() + "/mwork/callers.log", kLog);
    configure("Y");
  }
  void TearDown() override {
    ::chmod(display().c_str(), 0777);
    testing::removeTree(root_);
  }

  std::string bbs() const { return root_ + "/bbs"; }
  std::string display() const { return bbs() + "/display"; }
  std::string config() const { return root_ + "/OrbStats.CFG"; }
  std::string bbsFile() const { return display() + "/MyStats.bbs"; }
  std::string ansFile() const { return display() + "/MyStats.ans"; }

  void configure(const std::string& ansiFlag) {
    writeFile(config(), bbs() + "\r\nJoe Sysop\r\nThe Orb BBS\r\nMyStats\r\n" + ansiFlag + "\r\n");
  }

  ProgramRun run(std::vector<std::string> arguments, std::string input = "",
                 std::function<void()> inChild = {}) {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.input = std::move(input);
    options.inChild = std::move(inChild);
    return testing::runProgram(options);
  }

  // No temporary file is ever left behind.
  void expectNoTemporaryFiles() {
    for (const std::string& dir : {root_, display()}) {
      for (const std::string& name : listDirectory(dir)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << dir << "/" << name;
      }
    }
  }

  std::string root_;
};

TEST_F(BbsDirectory, UsageScreenForOtherArguments) {
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{}, {"x"}, {"/r"}, {"-c"}, {""}}) {
    const ProgramRun result = run(arguments);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, kUsage);
  }
}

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

TEST_F(BbsDirectory, OnlyTheAsciiFileUnlessExactlyY) {
  for (const char* flag : {"y", "Yes", ""}) {
    configure(flag);
    const ProgramRun result = run({"run"});
    EXPECT_EQ(result.exitCode, 0) << flag;
    EXPECT_TRUE(fileExists(bbsFile())) << flag;
    EXPECT_FALSE(fileExists(ansFile())) << flag;
    EXPECT_NE(
        result.output.find("Now generating ASCII display ...\r\n\r\n\r\nStats files complete."),
        std::string::npos);
  }
}

TEST_F(BbsDirectory, ReplacingTwiceLeavesOnlyTheSecondFile) {
  writeFile(bbsFile(), "an old bulletin");
  EXPECT_EQ(run({"r"}).exitCode, 0);
  const std::string first = readFile(bbsFile());
  writeFile(bbs() + "/mwork/callers.log", kLog + kLog);
  EXPECT_EQ(run({"R"}).exitCode, 0);
  const std::string second = readFile(bbsFile());
  EXPECT_NE(first, second);
  EXPECT_NE(second.find("Total  :     4"), std::string::npos);
  EXPECT_EQ(listDirectory(display()), (std::vector<std::string>{"MyStats.ans", "MyStats.bbs"}));
}

TEST_F(BbsDirectory, FindsNamesWhateverTheirCase) {
  ::rename((bbs() + "/mwork").c_str(), (bbs() + "/MWORK").c_str());
  ::rename((bbs() + "/MWORK/callers.log").c_str(), (bbs() + "/MWORK/CALLERS.LOG").c_str());
  ::rename(config().c_str(), (root_ + "/orbstats.cfg").c_str());
  writeFile(display() + "/MYSTATS.BBS", "old");
  EXPECT_EQ(run({"r"}).exitCode, 0);
  EXPECT_EQ(listDirectory(display()), (std::vector<std::string>{"MYSTATS.BBS", "MyStats.ans"}));
  EXPECT_NE(readFile(display() + "/MYSTATS.BBS"), "old");
}

TEST_F(BbsDirectory, MissingFilesAndDirectories) {
  struct Case {
    const char* what;
    std::string removed;  // under the scratch directory
    int code;
    std::string report;  // with BBS standing for the BBS directory
    bool bannerShown;
  } cases[] = {
      {"configuration", "OrbStats.CFG", 2, "Runtime error 002 at open OrbStats.CFG.\r\n", false},
      {"callers log", "bbs/mwork/callers.log", 2,
       "Runtime error 002 at open BBS\\mwork\\callers.log.\r\n", false},
      {"mwork directory", "bbs/mwork", 3, "Runtime error 003 at open BBS\\mwork\\callers.log.\r\n",
       false},
      {"display directory", "bbs/display", 3,
       "Now generating ASCII display ...\r\nRuntime error 003 at create "
       "BBS\\display\\MyStats.bbs.\r\n",
       true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const std::string cfg = readFile(config());
    testing::removeTree(root_ + "/" + c.removed);
    std::string report = c.report;
    if (report.find("BBS") != std::string::npos) report.replace(report.find("BBS"), 3, bbs());
    const ProgramRun result = run({"r"});
    EXPECT_EQ(result.exitCode, c.code) << c.what;
    ASSERT_GE(result.output.size(), report.size()) << c.what;
    EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report) << c.what;
    if (!c.bannerShown) {
      EXPECT_EQ(result.output, "\r\n\r\n" + report) << c.what;
    }
    if (c.code == 3) {
      EXPECT_EQ(readFile(config()), cfg) << c.what;
    }
  }
}

TEST_F(BbsDirectory, UnwritableDisplayFileOrDirectoryIsAccessDenied) {
  writeFile(bbsFile(), "old bulletin");
  ::chmod(bbsFile().c_str(), 0444);
  ProgramRun result = run({"r"}, "", becomeUnprivileged);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");

  ::chmod(bbsFile().c_str(), 0666);
  ::chmod(display().c_str(), 0555);
  result = run({"r"}, "", becomeUnprivileged);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_NE(result.output.find("Runtime error 005 at create "), std::string::npos);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
  expectNoTemporaryFiles();
}

TEST_F(BbsDirectory, AFailingWriteLeavesTheOldFileInPlace) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  writeFile(bbsFile(), "old bulletin");
  // The host stops the file at 1000 bytes: the write fails with EFBIG.
  const ProgramRun result = run({"r"}, "", [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result.exitCode, EFBIG);
  EXPECT_NE(result.output.find("at write " + bbs() + "\\display\\MyStats.bbs."), std::string::npos);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
  expectNoTemporaryFiles();
}

TEST_F(BbsDirectory, AFullDiskIsADiskWriteError) {
  if (!runningAsRoot()) GTEST_SKIP() << "mounting a tiny tmpfs needs root";
  if (::mount("tmpfs", display().c_str(), "tmpfs", 0, "size=8k") != 0) {
    GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
  }
  writeFile(bbsFile(), "old bulletin");
  // Fill the rest of the file system so the new file cannot be written.
  writeFile(display() + "/filler", std::string(64 * 1024, 'x'));
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
  expectNoTemporaryFiles();
  ::umount(display().c_str());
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
  const ProgramRun result = run({"r"}, "", [] {
    const rlimit limit{4, 4};  // standard streams and OrbStats.CFG
    ::setrlimit(RLIMIT_NOFILE, &limit);
  });
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_NE(result.output.find("Runtime error 004 at open "), std::string::npos);
}

const std::string kAnswers = "C:\\TRIBBS\nJoe Sysop\nThe Orb BBS\ny\nBullet8\ny\n";

TEST_F(BbsDirectory, ConfigureThroughAPipe) {
  ::unlink(config().c_str());
  const ProgramRun result = run({"c"}, kAnswers, [] { ::umask(002); });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(readFile(config()), "C:\\TRIBBS\r\nJoe Sysop\r\nThe Orb BBS\r\nBullet8\r\nY\r\n");
  struct stat info {};
  ASSERT_EQ(::stat(config().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0664u);
  EXPECT_EQ(result.output.substr(0, 4), "\r\n\r\n");
  // Piped answers are not echoed, so the farewell's empty line ends the last prompt's line.
  const std::string end = "ASCII files?\r\n--> \r\nThanks for using Orb SysOp Stats!!!!\r\n";
  ASSERT_GE(result.output.size(), end.size());
  EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end);
}

TEST_F(BbsDirectory, InputEndingInTheDialogKeepsTheOldConfiguration) {
  const std::string old = readFile(config());
  const ProgramRun result = run({"c"}, "C:\\NEW\nJoe\nBBS\ny\n");
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_NE(result.output.find("Runtime error 100 at read keyboard.\r\n"), std::string::npos);
  EXPECT_EQ(readFile(config()), old);
  expectNoTemporaryFiles();
}

TEST_F(BbsDirectory, UnwritableConfigurationFailsAfterTheThirdAnswer) {
  const std::string old = readFile(config());
  ::chmod(config().c_str(), 0444);
  const ProgramRun result = run({"c"}, kAnswers, becomeUnprivileged);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_NE(result.output.find("Please enter the BBS`s name.\r\n--> Runtime error 005 at create "
                               "OrbStats.CFG.\r\n"),
            std::string::npos);
  EXPECT_EQ(readFile(config()), old);
}

// Waits until the program has created its temporary file.
bool waitForTemporaryFile(const std::string& dir) {
  for (int i = 0; i < 500; ++i) {
    for (const std::string& name : listDirectory(dir)) {
      if (name.find(".tmp") != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(BbsDirectory, CtrlCInTheDialogKeepsTheOldConfiguration) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  const std::string old = readFile(config());
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"c"};
  testing::RunningProgram running = testing::startProgram(options);
  const std::string typed = "C:\\NEW\nJoe\nBBS\n";
  ASSERT_EQ(::write(running.input, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_TRUE(waitForTemporaryFile(root_));
  ::kill(running.pid, SIGINT);
  const ProgramRun result = testing::finishProgram(running);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.output.substr(result.output.size() - 4), "^C\r\n");
  EXPECT_EQ(readFile(config()), old);
  expectNoTemporaryFiles();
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
  expectNoTemporaryFiles();
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

TEST(Install, PutsTheProgramAndItsManualPageUnderThePrefix) {
  const std::string destination = testing::makeScratchDirectory();
  ProgramOptions install;
  install.binary = "/usr/bin/env";
  install.arguments = {"cmake", "--install", ORBSTATS_BUILD_DIR, "--prefix", "/usr/local"};
  install.environment = {"DESTDIR=" + destination};
  const ProgramRun installed = testing::runProgram(install);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  EXPECT_TRUE(testing::fileExists(destination + "/usr/local/share/man/man1/OrbStats.1"));

  ProgramOptions usage;
  usage.binary = destination + "/usr/local/bin/OrbStats";
  usage.wrapped = true;
  usage.directory = destination;
  const ProgramRun result = testing::runProgram(usage);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.output.find("Thanks for using Orb SysOp Stats!!!!"), std::string::npos);
  testing::removeTree(destination);
}

}  // namespace
}  // namespace orb
