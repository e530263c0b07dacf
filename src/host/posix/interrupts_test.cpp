/*
 * Checks in child processes that a signal cleans up registered temporary files. Each child
 * installs the handlers, registers files, forgets some and raises the signal on itself; the parent
 * then inspects the wait status and the folder.
 */
#include "host/interrupts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace orb {
namespace {

// However many temporary files are registered, Ctrl-C, SIGTERM and SIGHUP
// remove every one still registered and none that was forgotten.
TEST(Interrupts, RemoveEveryRegisteredTemporaryFile) {
  constexpr int kFiles = 100;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    char pattern[] = "/tmp/orbstats-interrupts-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const auto fileName = [&dir](int i) { return dir + "/" + std::to_string(i) + ".tmp"; };
    const pid_t child = ::fork();
    if (child == 0) {
      // The SIGINT handler writes its line to standard output, which would otherwise mix with the
      // test's report.
      const int quiet = ::open("/dev/null", O_WRONLY);
      ::dup2(quiet, STDOUT_FILENO);
      testing::MemoryConsoleDevice console("", false, ScreenCharset::kCp437);
      installInterruptHandlers(console);
      std::vector<int> ids;
      for (int i = 0; i < kFiles; ++i) {
        ::close(::open(fileName(i).c_str(), O_WRONLY | O_CREAT, 0600));
        ids.push_back(rememberTemporaryFile(fileName(i)));
      }
      // Forgets 0, 3, ... 99: those 34 files must survive and the other 66 must go.
      for (int i = 0; i < kFiles; i += 3) forgetTemporaryFile(ids[i]);
      ::raise(signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (signal == SIGINT) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255);
    } else {
      // The termination handler restores the default action and raises the signal again, so the
      // parent sees a death by signal, not an exit code.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
    }
    for (int i = 0; i < kFiles; ++i) {
      EXPECT_EQ(std::filesystem::exists(fileName(i)), i % 3 == 0) << signal << " " << i;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace orb
