// `OrbStats c` with its answers through a pipe: the OrbStats.CFG it leaves.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "bbs_directory.h"

namespace orb::end_to_end {
namespace {

TEST_F(BbsDirectory, ConfigureThroughAPipe) {
  ::unlink(config().c_str());
  // With the old file gone and the umask fixed here, the mode checked below is that of a newly
  // created file: 0666 less 002 gives 0664, whatever umask the tests run with.
  const ProgramRun result = run({"c"}, kAnswers, [] { ::umask(002); });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(readFile(config()), testing::defaultConfiguration("C:\\TRIBBS", "Bullet8"));
  struct stat info {};
  ASSERT_EQ(::stat(config().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0664u);
  EXPECT_EQ(result.output.substr(0, 4), "\r\n\r\n");
  // Piped answers are not echoed, so the farewell's empty line ends the last prompt's line.
  const std::string end = "ASCII files?\r\n--> \r\nThanks for using Orb SysOp Stats!!!!\r\n";
  // Must stop the test here: with a shorter output the subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(result.output.size(), end.size());
  EXPECT_EQ(result.output.substr(result.output.size() - end.size()), end);
}

// Root may write a file of mode 0444, so the refusal only shows in a run without privileges.
TEST_F(BbsDirectory, UnwritableConfigurationFailsAfterTheThirdAnswer) {
  const std::string old = readFile(config());
  ::chmod(config().c_str(), 0444);
  const ProgramRun result = runUnprivileged({"c"}, kAnswers);
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_NE(result.output.find("Please enter the BBS`s name.\r\n--> Runtime error 005 at create "
                               "OrbStats.CFG: file access denied.\r\n"),
            std::string::npos);
  EXPECT_EQ(readFile(config()), old);
}

// Waits until the program holds a file open in `dir`: its replacement, which
// has no name there while it is written.
bool waitForReplacementIn(pid_t pid, const std::string& dir) {
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string fdPrefix = fds + "/";
  // 500 tries 10 ms apart: gives up after about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (fileExists(fds)) {
      for (const std::string& fd : listDirectory(fds)) {
        char target[4096];
        // readlink adds no terminating zero, so the length comes from n; a descriptor closed since
        // the listing gives -1 and is passed over.
        const ssize_t n = ::readlink((fdPrefix + fd).c_str(), target, sizeof target);
        // The slash keeps out the folder itself and neighbours: for /tmp/a neither /tmp/a nor
        // /tmp/ab/x matches.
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
  // Three answers and no end of input, so the program has created its replacement and is still in
  // the dialog when the signal comes.
  const std::string typed = "C:\\NEW\nJoe\nBBS\n";
  ASSERT_EQ(::write(running.input, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  ASSERT_TRUE(waitForReplacementIn(running.pid, root_));
  ::kill(running.pid, SIGINT);
  const ProgramRun result = testing::finishProgram(running);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(result.output.substr(result.output.size() - 4), "^C\r\n");
  EXPECT_EQ(readFile(config()), old);
  // The unchanged contents above would not reveal a leftover replacement.
  expectNoTemporaryFiles();
}

}  // namespace
}  // namespace orb::end_to_end
