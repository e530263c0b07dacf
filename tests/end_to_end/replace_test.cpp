// How a run replaces a display file: whole or not at all, keeping what the
// SysOp set on it, and no temporary file left behind.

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
#include <ostream>
#include <random>
#include <set>
#include <thread>

#include "bbs_directory.h"
#include "display_helpers.h"

namespace orb::end_to_end {
namespace {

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
  EXPECT_NE(result.output.find("at write " + bbs() + "/display/MyStats.bbs: "), std::string::npos);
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
  writeFile(display() + "/filler", std::string(std::size_t{64} * 1024, 'x'));
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(readFile(bbsFile()), "old bulletin");
  expectNoTemporaryFiles();
  ::umount(display().c_str());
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
  EXPECT_EQ(readFile(config()), testing::defaultConfiguration("C:\\TRIBBS", "Bullet8"));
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

// Temporary files that a killed run left in the display folder are removed
// by the next run, which holds the folder's lock, whatever their age or
// process: no other run writes there meanwhile. Anything else is left alone.
TEST_F(BbsDirectory, TemporaryFilesLeftInTheDisplayFolderAreRemovedUnderItsLock) {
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
      {".OrbStats-" + gone + "-1.tmp", 600, false, true},
      {".OrbStats-" + live + "-0.tmp", 2 * 3600, false, true},
      {".OrbStats-1-0.tmp", 2 * 3600, false, true},
      {"ORB00042.TMP", 2, false, true},
      {"ORB0042.TMP", 2, false, false},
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
struct NulCase {
  const char* what;
  std::string bbsTail;  // after the BBS directory in OrbStats.CFG
  std::string statsName;
  std::string link;  // under the scratch directory; empty: none
  int code;
  std::string report;  // with BBS standing for the BBS directory
};

// Named by what the case is, in the test list and in failures.
void PrintTo(const NulCase& c, std::ostream* out) {
  *out << c.what;
}

class ANameWithANul : public BbsDirectory, public ::testing::WithParamInterface<NulCase> {};

TEST_P(ANameWithANul, IsRefusedBeforeItIsUsed) {
  const NulCase& c = GetParam();
  const std::string link = c.link.empty() ? "" : root_ + "/" + c.link;
  const std::string report = withBbs(c.report, bbs());
  const std::string victim = root_ + "/victim";
  writeFile(victim, "precious");
  if (link == root_ + "/bbs") {
    ::rename(bbs().c_str(), (root_ + "/real-bbs").c_str());
    ::symlink("real-bbs", link.c_str());
  } else if (!link.empty()) {
    ::symlink(victim.c_str(), link.c_str());
  }
  writeFile(config(), testing::defaultConfiguration(bbs() + c.bbsTail, c.statsName));
  const ProgramRun result = run({"r"});
  EXPECT_EQ(result.exitCode, c.code) << report;
  ASSERT_GE(result.output.size(), report.size()) << report;
  EXPECT_EQ(result.output.substr(result.output.size() - report.size()), report);
  EXPECT_EQ(readFile(victim), "precious") << report;
  struct stat info {};
  if (!link.empty()) {
    EXPECT_EQ(::lstat(link.c_str(), &info), 0) << report;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << report;
  }
  expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    BbsDirectory, ANameWithANul,
    ::testing::Values(
        NulCase{"in the stats name", "", std::string("My\0Stats", 8), "bbs/display/My", 3,
                "Runtime error 003 at create BBS\\display\\My?Stats.bbs: path not found.\r\n"},
        NulCase{"after the log in the BBS directory", std::string("/mwork/callers.log\0", 19),
                "MyStats", "", 3,
                "Runtime error 003 at open BBS/mwork/callers.log?\\mwork\\callers.log: path not "
                "found.\r\n"},
        NulCase{"in the BBS directory", std::string("\0x", 2), "MyStats", "bbs", 3,
                "Runtime error 003 at open BBS?x\\mwork\\callers.log: path not found.\r\n"}),
    [](const ::testing::TestParamInfo<NulCase>& info) { return caseName(info.param.what); });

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

// Run as root in a folder another user may write, a link that user made is
// refused, whatever it points to, and so is any link to a device, a FIFO or a
// folder: 5, the report naming the display file, the link and what it points
// to as they were. A link root made to a plain file is written through.
TEST_F(BbsDirectory, LinksToOtherThanAPlainFileOrOfAnotherUserAreRefused) {
  const std::string secret = root_ + "/shadow";
  writeFile(secret, "root's own");
  ::chmod(secret.c_str(), 0600);
  ::mkdir((root_ + "/folder").c_str(), 0777);
  ::mkfifo((root_ + "/fifo").c_str(), 0666);
  struct Case {
    std::string what;
    std::string target;
    bool another;  // the link belongs to user 65534
  } cases[] = {
      {"a device", "/dev/null", false},
      {"a FIFO", root_ + "/fifo", false},
      {"a folder", root_ + "/folder", false},
      {"another user's link to root's file", secret, true},
  };
  for (const Case& c : cases) {
    if (c.another && !runningAsRoot()) continue;  // only root gives a link away
    ::unlink(bbsFile().c_str());
    ASSERT_EQ(::symlink(c.target.c_str(), bbsFile().c_str()), 0) << c.what;
    if (c.another) {
      ASSERT_EQ(::lchown(bbsFile().c_str(), 65534, 65534), 0);
    }
    const ProgramRun result = run({"r"});
    EXPECT_EQ(result.exitCode, 5) << c.what;
    EXPECT_NE(
        result.output.find("Runtime error 005 at create " + bbsFile() + ": file access denied."),
        std::string::npos)
        << c.what << "\n"
        << result.output;
    struct stat info {};
    EXPECT_EQ(::lstat(bbsFile().c_str(), &info), 0) << c.what;
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << c.what;
    expectNoTemporaryFiles();
  }
  EXPECT_EQ(readFile(secret), "root's own");
  struct stat device {};
  ASSERT_EQ(::stat("/dev/null", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode));
  // The run's own link to a plain file, as before.
  ::unlink(bbsFile().c_str());
  ASSERT_EQ(::symlink(secret.c_str(), bbsFile().c_str()), 0);
  EXPECT_EQ(run({"r"}).exitCode, 0);
  EXPECT_NE(readFile(secret).find("Node 1 :"), std::string::npos);
}

// A lock's file planted as a link, or as a FIFO, is never followed nor
// waited on: the run ends with 5 at once, naming the lock, and what was
// planted stays as it was.
TEST_F(BbsDirectory, APlantedLockFileIsRefusedAtOnce) {
  const std::string lock = display() + "/ORBSTATS.LCK";
  const std::string victim = root_ + "/victim";
  writeFile(victim, "precious");
  for (const bool fifo : {false, true}) {
    ::unlink(lock.c_str());
    if (fifo) {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0);
    } else {
      ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0);
    }
    const ProgramRun result = run({"r"});
    EXPECT_EQ(result.exitCode, 5) << fifo;
    EXPECT_NE(result.output.find("Runtime error 005 at lock "), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("ORBSTATS.LCK: file access denied."), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::lstat(lock.c_str(), &info), 0);
    EXPECT_TRUE(fifo ? S_ISFIFO(info.st_mode) : S_ISLNK(info.st_mode));
    EXPECT_FALSE(fileExists(bbsFile()));
  }
  EXPECT_EQ(readFile(victim), "precious");
}

}  // namespace
}  // namespace orb::end_to_end
