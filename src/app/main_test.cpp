// The built program, run as a SysOp runs it: a BBS directory, OrbStats.CFG,
// `OrbStats r`, the files it leaves behind and its exit code.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "display_helpers.h"
#include "log/parallel_scan.h"
#include "program_runner.h"
#include "terminal_runner.h"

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
    if (!programCopy_.empty()) testing::removeTree(programCopy_);
    programCopy_.clear();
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

  // Permission failures only show for a user the system checks; root is not
  // one. That user runs a copy of the program in a scratch folder it can reach.
  ProgramRun runUnprivileged(std::vector<std::string> arguments, std::string input = "") {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.input = std::move(input);
    options.inChild = testing::becomeUnprivileged;
    if (testing::dropsToUnprivileged()) {
      options.binary = testing::copyProgramFor(programCopy());
      options.wrapped = true;
    }
    return testing::runProgram(options);
  }
  std::string programCopy() {
    if (programCopy_.empty()) programCopy_ = testing::makeScratchDirectory();
    return programCopy_;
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
  std::string programCopy_;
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
    writeFile(config(), std::string(bbsPath) + "\r\nJoe Sysop\r\nThe Orb BBS\r\nMyStats\r\nY\r\n");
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
  EXPECT_EQ(result.output, "\r\n\r\nRuntime error 003 at open c:\\tribbs\\mwork\\callers.log.\r\n");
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
  ProgramRun result = runUnprivileged({"r"});
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");

  ::chmod(bbsFile().c_str(), 0666);
  ::chmod(display().c_str(), 0555);
  result = runUnprivileged({"r"});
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
  const std::string report = "Runtime error 203 at allocate memory.\r\n";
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

const std::string kAnswers = "C:\\TRIBBS\nJoe Sysop\nThe Orb BBS\ny\nBullet8\ny\n";

// A BBS directory of 245 characters: every name made from it goes past 255
// characters and is used whole. Cut, both display files were "display\M" and
// the log "mwork\cal".
TEST_F(BbsDirectory, NamesFromALongBbsDirectoryAreNotCut) {
  const std::string longBbs =
      root_ + "/" + std::string(110, 'L') + "/" + std::string(245 - root_.size() - 112, 'B');
  ASSERT_EQ(longBbs.size(), 245u);
  std::filesystem::create_directories(longBbs + "/mwork");
  std::filesystem::create_directories(longBbs + "/display");
  writeFile(longBbs + "/mwork/callers.log", kLog);
  writeFile(longBbs + "/mwork/cal", "*\r\n     05/05/95 13:45  9600    1  Decoy\r\n");
  writeFile(config(), longBbs + "\r\nJoe Sysop\r\nThe Orb BBS\r\nMyStats\r\nY\r\n");
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("01/02/99  to  01/03/99"), std::string::npos);
  EXPECT_EQ(listDirectory(longBbs + "/display"),
            (std::vector<std::string>{"MyStats.ans", "MyStats.bbs"}));
  const std::string ascii = readFile(longBbs + "/display/MyStats.bbs");
  EXPECT_NE(ascii.find("Node 1 :     1"), std::string::npos);
  EXPECT_EQ(testing::withoutColourSequences(readFile(longBbs + "/display/MyStats.ans")),
            ascii + "\r\n");
}

// A name the host cannot hold fails with the host's own error at the create,
// and the old file stays.
TEST_F(BbsDirectory, ANameTooLongForTheHostFailsWithItsError) {
  const std::string statsName(252, 'S');  // 256 characters with ".bbs"
  writeFile(config(), bbs() + "\r\nJoe Sysop\r\nThe Orb BBS\r\n" + statsName + "\r\nY\r\n");
  writeFile(bbsFile(), "old bulletin");
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, ENAMETOOLONG);
  const std::string report = "Now generating ASCII display ...\r\nRuntime error 036 at create " +
                             bbs() + "\\display\\" + statsName + ".bbs.\r\n";
  ASSERT_GE(result.output.size(), report.size());
  EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report);
  EXPECT_EQ(listDirectory(display()), std::vector<std::string>{"MyStats.bbs"});
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
}

// Another group than the runner's own for a replaced file to keep, if any.
bool findAnotherGroup(gid_t& group) {
  if (runningAsRoot()) {
    group = 65534;
    return true;
  }
  gid_t groups[256];
  const int count = ::getgroups(256, groups);
  for (int i = 0; i < count; ++i) {
    if (groups[i] != ::getegid()) {
      group = groups[i];
      return true;
    }
  }
  return false;
}

// A file the SysOp set up for the BBS's group comes back as it was, whatever
// the runner's umask; a new file gets 0666 less the umask.
TEST_F(BbsDirectory, AReplacedFileKeepsItsPermissionsAndGroup) {
  gid_t group = 0;
  if (!findAnotherGroup(group)) GTEST_SKIP() << "the runner is not root and in one group only";
  const uid_t owner = runningAsRoot() ? 65534 : ::geteuid();
  for (const std::string& path : {bbsFile(), config()}) {
    if (path == bbsFile()) writeFile(path, "old bulletin");
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  }
  const auto strictUmask = [] { ::umask(077); };
  ASSERT_EQ(run({"r"}, "", strictUmask).exitCode, 0);
  ASSERT_EQ(run({"c"}, kAnswers, strictUmask).exitCode, 0);
  EXPECT_EQ(readFile(config()), "C:\\TRIBBS\r\nJoe Sysop\r\nThe Orb BBS\r\nBullet8\r\nY\r\n");
  for (const std::string& path : {bbsFile(), config()}) {
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u) << path;
    EXPECT_EQ(info.st_gid, group) << path;
    EXPECT_EQ(info.st_uid, owner) << path;
  }
  EXPECT_NE(readFile(bbsFile()), "old bulletin");
  struct stat fresh {};
  ASSERT_EQ(::stat(ansFile().c_str(), &fresh), 0);
  EXPECT_EQ(fresh.st_mode & 07777, 0600u);
  EXPECT_EQ(fresh.st_gid, ::getegid());
  expectNoTemporaryFiles();
}

pid_t aProcessThatIsGone() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

void setAge(const std::string& path, int seconds) {
  const timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Temporary files that a killed run left are removed by the next run that
// writes there, but only when more than an hour old and of a process that
// no longer exists here; anything else is left alone.
TEST_F(BbsDirectory, StaleTemporaryFilesOfGoneProcessesAreRemoved) {
  const std::string gone = std::to_string(aProcessThatIsGone());
  const std::string live = std::to_string(::getpid());
  struct Case {
    std::string name;
    int age;
    bool directory;
    bool removed;
  } cases[] = {
      {".OrbStats-" + gone + "-0.tmp", 2 * 3600, false, true},
      {".OrbStats-" + gone + "-17.tmp", 3601 + 60, false, true},
      {".OrbStats-" + gone + "-1.tmp", 600, false, false},  // still being written, maybe
      {".OrbStats-" + live + "-0.tmp", 2 * 3600, false, false},
      {".OrbStats-1-0.tmp", 2 * 3600, false, false},  // init, alive under any user
      {".OrbStats-" + gone + "-x.tmp", 2 * 3600, false, false},
      {".OrbStats-" + gone + ".tmp", 2 * 3600, false, false},
      {"notes.tmp", 2 * 3600, false, false},
      {".OrbStats-" + gone + "-2.tmp", 2 * 3600, true, false},
  };
  for (const Case& c : cases) {
    const std::string path = display() + "/" + c.name;
    if (c.directory) {
      ::mkdir(path.c_str(), 0777);
    } else {
      writeFile(path, "left behind");
    }
    setAge(path, c.age);
  }
  EXPECT_EQ(run({"r"}).exitCode, 0);
  for (const Case& c : cases) {
    EXPECT_EQ(fileExists(display() + "/" + c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(fileExists(bbsFile()));
}

// Whether the host gives this directory unnamed files; where it does not, a
// kill leaves a named file that the next run removes once it is an hour old.
bool unnamedFilesIn(const std::string& dir) {
  const int descriptor = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

// SIGKILL at random moments of runs on a large log: every time the display
// files are the old ones or whole new ones, and after a normal run no
// temporary file is left.
TEST_F(BbsDirectory, KillsAtRandomMomentsLeaveNoTemporaryFile) {
  if (testing::runsUnderWrapper()) GTEST_SKIP() << "limits and signals would reach the wrapper";
  std::string log;
  for (int i = 0; i < 50000; ++i) log += kLog;  // about 5 MB
  writeFile(bbs() + "/mwork/callers.log", log);
  ASSERT_EQ(run({"r"}).exitCode, 0);
  const std::string ascii = readFile(bbsFile()), ansi = readFile(ansFile());

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run({"r"}).exitCode, 0);
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now() - started)
                           .count();
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> moment(0, runTime);
  int killed = 0;
  std::set<std::string> leftBehind;
  // Kills that come after the end of a run do not count; 20 must come during one.
  for (int i = 0; killed < 20 && i < 100; ++i) {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = {"r"};
    testing::RunningProgram running = testing::startProgram(options);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(running.pid, SIGKILL);
    killed += testing::finishProgram(running).signal == SIGKILL;
    EXPECT_EQ(readFile(bbsFile()), ascii) << i;
    EXPECT_EQ(readFile(ansFile()), ansi) << i;
    for (const std::string& name : listDirectory(display())) {
      if (name.starts_with(".OrbStats-")) {
        leftBehind.insert(name);
        setAge(display() + "/" + name, 2 * 3600);  // as if found an hour later
      }
    }
  }
  EXPECT_EQ(killed, 20) << "kills must come while the program runs";
  if (unnamedFilesIn(display())) {
    // Only a kill between the naming and the rename, a few microseconds, leaves one.
    EXPECT_LE(leftBehind.size(), 1u);
  }
  EXPECT_EQ(run({"r"}).exitCode, 0);
  EXPECT_EQ(readFile(bbsFile()), ascii);
  expectNoTemporaryFiles();
}

// A name with a NUL is refused before it is looked up: the part before the
// NUL, a link here, is neither followed nor overwritten.
TEST_F(BbsDirectory, ANameWithANulIsRefusedBeforeItIsUsed) {
  struct Case {
    std::string bbsPath, statsName, link;
    int code;
    std::string report;
  };
  // Made afresh for each case, as the scratch directory is.
  const auto cases = [this] {
    return std::vector<Case>{
        {bbs(), std::string("My\0Stats", 8), display() + "/My", 22,
         "Runtime error 022 at create " + bbs() + "\\display\\My?Stats.bbs.\r\n"},
        {bbs() + std::string("/mwork/callers.log\0", 19), "MyStats", "", 2,
         "Runtime error 002 at open " + bbs() + "/mwork/callers.log?\\mwork\\callers.log.\r\n"},
        {bbs() + std::string("\0x", 2), "MyStats", root_ + "/bbs", 2,
         "Runtime error 002 at open " + bbs() + "?x\\mwork\\callers.log.\r\n"},
    };
  };
  for (std::size_t i = 0; i < cases().size(); ++i) {
    TearDown();
    SetUp();
    const Case c = cases()[i];
    const std::string victim = root_ + "/victim";
    writeFile(victim, "precious");
    if (c.link == root_ + "/bbs") {
      ::rename(bbs().c_str(), (root_ + "/real-bbs").c_str());
      ::symlink("real-bbs", c.link.c_str());
    } else if (!c.link.empty()) {
      ::symlink(victim.c_str(), c.link.c_str());
    }
    writeFile(config(), c.bbsPath + "\r\nJoe Sysop\r\nThe Orb BBS\r\n" + c.statsName + "\r\nY\r\n");
    const ProgramRun result = run({"r"});
    EXPECT_EQ(result.exitCode, c.code) << c.report;
    ASSERT_GE(result.output.size(), c.report.size()) << c.report;
    EXPECT_EQ(result.output.substr(result.output.size() - c.report.size()), c.report);
    EXPECT_EQ(readFile(victim), "precious") << c.report;
    struct stat info {};
    if (!c.link.empty()) {
      EXPECT_EQ(::lstat(c.link.c_str(), &info), 0) << c.report;
      EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.report;
    }
    expectNoTemporaryFiles();
  }
}

// A display file that is a link is written where the link points, as a plain
// create would, and stays a link: to a file, dangling, or through another link.
TEST_F(BbsDirectory, ADisplayFileThatIsALinkIsWrittenAtItsTarget) {
  ::mkdir((root_ + "/bulletins").c_str(), 0777);
  writeFile(root_ + "/bulletins/stats.bbs", "old bulletin");
  ASSERT_EQ(::symlink("../../bulletins/stats.bbs", bbsFile().c_str()), 0);
  ASSERT_EQ(::symlink("chained", ansFile().c_str()), 0);
  ASSERT_EQ(::symlink((root_ + "/bulletins/new.ans").c_str(), (display() + "/chained").c_str()), 0);
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  const std::string ascii = readFile(root_ + "/bulletins/stats.bbs");
  EXPECT_NE(ascii.find("Node 1 :     1"), std::string::npos);
  EXPECT_EQ(testing::withoutColourSequences(readFile(root_ + "/bulletins/new.ans")),
            ascii + "\r\n");
  for (const std::string& link : {bbsFile(), ansFile(), display() + "/chained"}) {
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0) << link;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << link;
  }
  EXPECT_EQ(listDirectory(root_ + "/bulletins"),
            (std::vector<std::string>{"new.ans", "stats.bbs"}));
  expectNoTemporaryFiles();
}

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
  const ProgramRun result = runUnprivileged({"c"}, kAnswers);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_NE(result.output.find("Please enter the BBS`s name.\r\n--> Runtime error 005 at create "
                               "OrbStats.CFG.\r\n"),
            std::string::npos);
  EXPECT_EQ(readFile(config()), old);
}

// Waits until the program holds a file open in `dir`: its replacement, which
// has no name there while it is written.
bool waitForReplacementIn(pid_t pid, const std::string& dir) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (int i = 0; i < 500; ++i) {
    if (fileExists(fds)) {
      for (const std::string& fd : listDirectory(fds)) {
        char target[4096];
        const ssize_t n = ::readlink((fds + "/" + fd).c_str(), target, sizeof target);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)).starts_with(dir + "/")) {
          return true;
        }
      }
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
  ASSERT_TRUE(waitForReplacementIn(running.pid, root_));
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

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// The program on a terminal of its own, as a SysOp at a shell prompt runs it;
// keys are typed only once it edits the line itself.
class OnATerminal : public BbsDirectory {
 protected:
  testing::TerminalProgram start(std::vector<std::string> arguments,
                                 const std::string& locale = "C.UTF-8",
                                 std::function<void()> inChild = {}, bool unprivileged = false) {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.environment = {"LC_ALL=" + locale, "TERM=xterm"};
    options.inChild = std::move(inChild);
    if (unprivileged) {
      // A copy the unprivileged user can reach, as runUnprivileged has it.
      options.inChild = [before = options.inChild] {
        if (before) before();
        testing::becomeUnprivileged();
      };
      if (testing::dropsToUnprivileged()) {
        options.binary = testing::copyProgramFor(programCopy());
        options.wrapped = true;
      }
    }
    return testing::startOnTerminal(options);
  }
  // Types the keys at the prompt-th "--> ".
  static bool answer(testing::TerminalProgram& program, int prompt, const std::string& keys) {
    if (!testing::waitForScreen(program, "--> ", prompt)) return false;
    if (!testing::waitForLineEditing(program)) return false;
    testing::typeKeys(program, keys);
    return true;
  }
};

const std::string kFarewellOnATerminal =
    "\r\n\x1b[0;5;35mThanks for using Orb SysOp Stats!!!!\r\n\x1b[0;37m\x1b[0m";

TEST_F(OnATerminal, TheDialogTypedKeyByKeyAsOnAPcThenARun) {
  ::unlink(config().c_str());
  std::string name130;
  while (name130.size() < 130) name130 += "The Orb BBS ";
  name130.resize(130);
  const std::string name126 = name130.substr(0, 126);
  testing::TerminalProgram program = start({"c"});
  const termios& before = program.before;
  const std::string keys[] = {
      bbs() + "X\x1b[D\x7f\r",        // a left arrow does nothing; Backspace takes the X
      "J\xc3\xbcrgen Sysop\r",        // ü, typed in UTF-8
      name130 + "\r",                 // the last four are not taken, nor shown
      "y\r",                          //
      "Bullet8\x1bOA\x1b[15~\x07\r",  // up arrow, F5 and Ctrl-G leave no trace
      "y\r",
  };
  for (int prompt = 1; prompt <= 6; ++prompt) {
    ASSERT_TRUE(answer(program, prompt, keys[prompt - 1])) << prompt << "\n" << program.screen;
  }
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
  EXPECT_EQ(readFile(config()),
            bbs() + "\r\nJ\x81rgen Sysop\r\n" + name126 + "\r\nBullet8\r\nY\r\n");
  EXPECT_EQ(
      end.run.output,
      "\x1b[H\x1b[2J\r\n\r\n"
      "Please enter the location of your BBS program files (ie C:\\TRIBBS) \r\n--> " +
          bbs() + "X\b \b\r\n" + "Please enter the SysOp`s name.\r\n--> J\xc3\xbcrgen Sysop\r\n" +
          "Please enter the BBS`s name.\r\n--> " + name126 + "\r\n" +
          "Do you wish to create the Stats file as a Bulletin? (Y/N) \r\n--> y\r\n" +
          "Please enter the bulletin name. (ie Bullet8) \r\n--> Bullet8\r\n" +
          "Do you wish to create both ANSI and ASCII files?\r\n--> y\r\n" + kFarewellOnATerminal);

  // The next run names its files as typed, and the bulletin has the ü of code page 437.
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(listDirectory(display()), (std::vector<std::string>{"Bullet8.ans", "Bullet8.bbs"}));
  EXPECT_NE(readFile(display() + "/Bullet8.bbs").find("SysOp(s): J\x81rgen Sysop"),
            std::string::npos);
}

TEST_F(OnATerminal, KeysTypedAheadWaitForTheirLinesAndEchoOnTheTerminalWhenTheScreenIsAFile) {
  ::unlink(config().c_str());
  ProgramOptions options;
  options.directory = root_;
  options.arguments = {"c"};
  options.environment = {"LC_ALL=C.UTF-8", "TERM=xterm"};
  options.outputPath = root_ + "/screen.log";
  testing::TerminalProgram program = testing::startOnTerminal(options);
  ASSERT_TRUE(testing::waitForLineEditing(program));
  testing::typeKeys(program, "C:\\BBS\rJ\xc3\xbcrgen\rOrb\rn\rMyStats\r");
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  EXPECT_EQ(readFile(config()), "C:\\BBS\r\nJ\x81rgen\r\nOrb\r\nMyStats\r\nN\r\n");
  // The terminal shows the keys in its own character set, the file only the dialog's texts.
  EXPECT_EQ(end.run.output, "C:\\BBS\r\nJ\xc3\xbcrgen\r\nOrb\r\nn\r\nMyStats\r\n");
  const std::string screen = readFile(root_ + "/screen.log");
  EXPECT_EQ(screen.substr(0, 10), "\r\n\r\nPlease");
  EXPECT_EQ(screen.find("J\xc3\xbcrgen"), std::string::npos);
  EXPECT_EQ(screen.find('\x1b'), std::string::npos);
  EXPECT_TRUE(testing::sameSettings(end.settings, program.before));
}

TEST_F(OnATerminal, DatesThatHoldControlCodesAreShownWithQuestionMarks) {
  const std::string first =
      "\x1b[2J\a\x9b"
      "99";
  const std::string last = "\x9b\x1b]2;xy\a";
  writeFile(bbs() + "/mwork/callers.log", "*\r\n     " + first +
                                              " 13:45  9600    1  Joe\r\n*\r\n     " + last +
                                              " 08:10  2400    2  Ann\r\n");
  struct Case {
    const char* what;
    bool onATerminal;
    const char* locale;
    std::string range;
  } cases[] = {
      {"a pipe", false, "C.UTF-8",
       "?[2J?\x9b"
       "99  to  \x9b?]2;xy?"},
      {"a UTF-8 terminal", true, "C.UTF-8",
       "?[2J?\xc2\xa2"
       "99  to  \xc2\xa2?]2;xy?"},
      // There 0x9B would start a sequence.
      {"another terminal", true, "C", "?[2J??99  to  ??]2;xy?"},
  };
  for (const Case& c : cases) {
    std::string output;
    if (c.onATerminal) {
      testing::TerminalProgram program = start({"r"}, c.locale);
      const testing::TerminalRun end = testing::finishOnTerminal(program);
      EXPECT_EQ(end.run.exitCode, 0) << c.what;
      output = end.run.output;
      EXPECT_EQ(occurrences(output, "\x1b[2J"), 1u) << c.what;  // its own, at the start
    } else {
      ProgramOptions options;
      options.directory = root_;
      options.arguments = {"r"};
      options.environment = {std::string("LC_ALL=") + c.locale};
      const ProgramRun result = testing::runProgram(options);
      EXPECT_EQ(result.exitCode, 0) << c.what;
      output = result.output;
      EXPECT_EQ(output.find('\x1b'), std::string::npos) << c.what;
    }
    EXPECT_NE(output.find("Preparing statistics for CALLERS.LOG  " + c.range + "\r\n"),
              std::string::npos)
        << c.what << "\n"
        << output;
    EXPECT_EQ(output.find('\a'), std::string::npos) << c.what;
    EXPECT_EQ(output.find("\x1b]"), std::string::npos) << c.what;
    // The display files keep every byte.
    EXPECT_NE(readFile(bbsFile()).find(first + " - " + last), std::string::npos) << c.what;
  }
}

TEST_F(OnATerminal, TheSettingsComeBackOnEveryWayOutOfALine) {
  struct Way {
    const char* what;
    std::function<void(testing::TerminalProgram&)> take;
    int exitCode;  // -1: ended by `signal`
    int signal;
  } ways[] = {
      {"Ctrl-C", [](testing::TerminalProgram& p) { testing::typeKeys(p, "\x03"); }, 255, 0},
      {"Ctrl-\\", [](testing::TerminalProgram& p) { testing::typeKeys(p, "\x1c"); }, -1, SIGQUIT},
      {"SIGTERM", [](testing::TerminalProgram& p) { ::kill(p.pid, SIGTERM); }, -1, SIGTERM},
      {"SIGHUP", [](testing::TerminalProgram& p) { ::kill(p.pid, SIGHUP); }, -1, SIGHUP},
  };
  const std::string old = readFile(config());
  for (const Way& way : ways) {
    testing::TerminalProgram program = start({"c"}, "C.UTF-8", [] {
      const rlimit none{0, 0};
      ::setrlimit(RLIMIT_CORE, &none);
    });
    const termios& before = program.before;
    ASSERT_TRUE(answer(program, 1, "Joe")) << way.what;
    ASSERT_TRUE(testing::waitForScreen(program, "--> Joe")) << way.what;
    way.take(program);
    const testing::TerminalRun end = testing::finishOnTerminal(program);
    EXPECT_EQ(end.run.exitCode, way.exitCode) << way.what;
    EXPECT_EQ(end.run.signal, way.signal) << way.what;
    EXPECT_TRUE(testing::sameSettings(end.settings, before))
        << way.what << ": " << testing::describeSettings(end.settings) << "\nbefore "
        << testing::describeSettings(before);
    EXPECT_EQ(readFile(config()), old) << way.what;
    if (way.exitCode == 255) {
      // The terminal did not echo the Ctrl-C itself, so the program shows it, once.
      const std::string shown = "--> Joe^C\r\n\x1b[0m";
      ASSERT_GE(end.run.output.size(), shown.size());
      EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
      EXPECT_EQ(occurrences(end.run.output, "^C"), 1u);
    }
  }
  expectNoTemporaryFiles();
}

TEST_F(OnATerminal, AFailureAfterTheDialogsLinesPutsTheSettingsBack) {
  ::chmod(root_.c_str(), 0555);  // OrbStats.CFG cannot be replaced
  testing::TerminalProgram program = start({"c"}, "C.UTF-8", {}, true);
  const termios& before = program.before;
  for (int prompt = 1; prompt <= 3; ++prompt) ASSERT_TRUE(answer(program, prompt, "x\r"));
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  ::chmod(root_.c_str(), 0777);
  EXPECT_EQ(end.run.exitCode, 5);
  const std::string shown =
      "Please enter the BBS`s name.\r\n--> x\r\nRuntime error 005 at create OrbStats.CFG.\r\n"
      "\x1b[0m";
  ASSERT_GE(end.run.output.size(), shown.size());
  EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
}

TEST_F(OnATerminal, AStopGivesTheSettingsBackAndContinuingEditsOn) {
  ::unlink(config().c_str());
  testing::TerminalProgram program = start({"c"});
  const termios& before = program.before;
  ASSERT_TRUE(answer(program, 1, "C:\\B\xc3\xbc"));
  ASSERT_TRUE(testing::waitForScreen(program, "C:\\B\xc3\xbc"));
  testing::typeKeys(program, "\x1a");  // Ctrl-Z
  ASSERT_TRUE(testing::waitForStop(program));
  EXPECT_TRUE(testing::sameSettings(testing::terminalSettings(program), before))
      << testing::describeSettings(testing::terminalSettings(program));
  ::kill(program.pid, SIGCONT);
  ASSERT_TRUE(testing::waitForLineEditing(program));
  // The line so far is shown again, the shell having had the screen meanwhile.
  ASSERT_TRUE(testing::waitForScreen(program, "C:\\B\xc3\xbc", 2));
  testing::typeKeys(program, "\x7fS\r");
  const std::string rest[] = {"Joe\r", "Orb\r", "n\r", "MyStats\r"};
  for (int prompt = 2; prompt <= 5; ++prompt)
    ASSERT_TRUE(answer(program, prompt, rest[prompt - 2]));
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  EXPECT_EQ(end.run.exitCode, 0);
  EXPECT_EQ(readFile(config()), "C:\\BS\r\nJoe\r\nOrb\r\nMyStats\r\nN\r\n");
  EXPECT_TRUE(testing::sameSettings(end.settings, before))
      << testing::describeSettings(end.settings);
}

TEST_F(OnATerminal, CtrlCThatTheTerminalEchoedIsShownOnce) {
  // A log that never ends: the program is scanning, the terminal in its own
  // settings and echoing, when Ctrl-C comes.
  const std::string log = bbs() + "/mwork/callers.log";
  ::unlink(log.c_str());
  ASSERT_EQ(::mkfifo(log.c_str(), 0666), 0);
  testing::TerminalProgram program = start({"r"});
  const termios& before = program.before;
  const int writer = ::open(log.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_TRUE(testing::waitForScreen(program, "Now reading CALLERS.LOG . . . \r\n"));
  testing::typeKeys(program, "\x03");
  const testing::TerminalRun end = testing::finishOnTerminal(program);
  ::close(writer);
  EXPECT_EQ(end.run.exitCode, 255);
  const std::string shown = "^C\r\n\x1b[0m";
  ASSERT_GE(end.run.output.size(), shown.size());
  EXPECT_EQ(end.run.output.substr(end.run.output.size() - shown.size()), shown);
  EXPECT_EQ(occurrences(end.run.output, "^C"), 1u);
  EXPECT_TRUE(testing::sameSettings(end.settings, before));
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// As a packager runs it: `make install DESTDIR=... PREFIX=/usr` in the source
// folder, DESTDIR given on the command line or in the environment.
TEST(Install, PutsTheProgramAndItsManualPageUnderDestdirAndPrefix) {
  for (const bool inEnvironment : {false, true}) {
    SCOPED_TRACE(inEnvironment ? "DESTDIR in the environment" : "DESTDIR on the command line");
    const std::string destination = testing::makeScratchDirectory();
    ProgramOptions install;
    install.binary = "make";
    install.arguments = {"-s",
                         "-C",
                         ORBSTATS_SOURCE_DIR,
                         "install",
                         std::string("BUILD=") + ORBSTATS_BUILD_DIR,
                         "PREFIX=/usr"};
    // The outer make's job server is not open in here.
    install.environment = {"MAKEFLAGS=", "MFLAGS="};
    (inEnvironment ? install.environment : install.arguments).push_back("DESTDIR=" + destination);
    const ProgramRun installed = testing::runProgram(install);
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_EQ(listDirectory(destination), std::vector<std::string>{"usr"});
    EXPECT_TRUE(fileExists(destination + "/usr/share/man/man1/OrbStats.1.gz"));
    EXPECT_TRUE(fileExists(destination + "/usr/share/doc/orbstats/copyright"));

    ProgramOptions usage;
    usage.binary = destination + "/usr/bin/OrbStats";
    usage.wrapped = true;
    usage.directory = destination;
    const ProgramRun result = testing::runProgram(usage);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Thanks for using Orb SysOp Stats!!!!"), std::string::npos);
    testing::removeTree(destination);
  }
}

}  // namespace
}  // namespace orb
