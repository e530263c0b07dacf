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
  const ProgramRun result = run({"c"}, kAnswers, becomeUnprivileged);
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
