#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "host/host_file_system.h"

namespace orb {
namespace {

volatile sig_atomic_t alarms = 0;
void countAlarm(int) {
  alarms = alarms + 1;
}

// A signal whose handler does not ask for restarted calls interrupts the
// open of a FIFO that waits for its writer, and the read that waits for its
// bytes: both are made again, never reported (EINTR's 4 is "too many open files").
TEST(HostFileSystem, InterruptedCallsAreMadeAgain) {
  char pattern[] = "/tmp/orbstats-eintr-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string fifo = dir + "/callers.log";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ::usleep(100 * 1000);
    const int descriptor = ::open(fifo.c_str(), O_WRONLY);
    ::usleep(100 * 1000);
    if (descriptor < 0 || ::write(descriptor, "log", 3) != 3) ::_exit(1);
    ::_exit(0);
  }
  struct sigaction alarm {};
  struct sigaction before {};
  alarm.sa_handler = countAlarm;  // no SA_RESTART
  ::sigaction(SIGALRM, &alarm, &before);
  const itimerval every2ms{{0, 2000}, {0, 2000}}, stopped{};
  alarms = 0;
  ::setitimer(ITIMER_REAL, &every2ms, nullptr);
  std::string read;
  {
    // A failure would end the test with its report.
    auto source = hostFileSystem().openForReading(fifo);
    const int alarmsInOpen = alarms;
    for (std::string_view run = source->next(); !run.empty(); run = source->next()) read += run;
    EXPECT_GT(alarmsInOpen, 5);
    EXPECT_GT(alarms, alarmsInOpen + 5);
  }
  ::setitimer(ITIMER_REAL, &stopped, nullptr);
  ::sigaction(SIGALRM, &before, nullptr);
  ::kill(writer, SIGKILL);  // still waiting only when the open failed
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(read, "log");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::filesystem::remove_all(dir);
}

std::string readFileBytes(const std::string& path) {
  std::string bytes;
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  char buffer[256];
  for (ssize_t n; descriptor >= 0 && (n = ::read(descriptor, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (descriptor >= 0) ::close(descriptor);
  return bytes;
}

void writeFileBytes(const std::string& path, const std::string& bytes) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::write(descriptor, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(descriptor);
}

// A pair whose second file cannot take its place (its name became a folder
// meanwhile): the first is rolled back, its earlier file back or, when it
// had none, no file at all; the failure comes back for the caller to report.
TEST(HostFileSystem, APairWhoseSecondFileFailsIsAllOld) {
  for (const bool firstExists : {true, false}) {
    char pattern[] = "/tmp/orbstats-pair-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    const std::string bbs = dir + "/MyStats.bbs", ans = dir + "/MyStats.ans";
    if (firstExists) writeFileBytes(bbs, "old bulletin");
    auto first = hostFileSystem().createReplacement(bbs);
    auto second = hostFileSystem().createReplacement(ans);
    first->write("new bulletin");
    second->write("new ansi");
    first->prepare();
    second->prepare();
    ASSERT_EQ(::mkdir(ans.c_str(), 0755), 0);
    Replacement* const pair[] = {first.get(), second.get()};
    const StepFailure failed = hostFileSystem().publishTogether(pair);
    EXPECT_EQ(failed.code, 5) << firstExists;
    EXPECT_EQ(failed.name, ans);
    first.reset();
    second.reset();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    if (firstExists) {
      EXPECT_EQ(readFileBytes(bbs), "old bulletin");
      EXPECT_EQ(names, (std::vector<std::string>{"MyStats.ans", "MyStats.bbs"}));
    } else {
      EXPECT_EQ(names, std::vector<std::string>{"MyStats.ans"});
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace orb
