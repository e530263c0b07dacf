#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/host_file_system.h"
#include "textio/failure.h"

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

}  // namespace
}  // namespace orb
