// Runs commands several times and prints, for each, the minimum and the
// median wall time in seconds, the largest peak resident set size in KiB, and
// then every run's time in the order they ran:
//   measure RUNS [-o FILE] COMMAND...
//   measure RUNS -- COMMAND... -- COMMAND... ...   (one line per command)
// Several commands run in rounds, the first, the second, ..., the last, and in
// the next round the other way round, so that a change in the machine's load
// falls on all of them alike, none always runs right after another, and two
// commands can be compared round by round.
// Standard output of the commands goes to FILE (default /dev/null).

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Command {
  std::vector<char*> argv;  // null-terminated
  std::vector<double> seconds;
  long peakKiB = 0;
};

bool runOnce(Command& command, const char* output) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    execvp(command.argv[0], command.argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  command.seconds.push_back(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  command.peakKiB = std::max(command.peakKiB, usage.ru_maxrss);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "measure: %s failed\n", command.argv[0]);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: measure RUNS [-o FILE] COMMAND...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  if (runs < 1) {
    std::fprintf(stderr, "measure: RUNS must be 1 or more\n");
    return 2;
  }
  int first = 2;
  const char* output = "/dev/null";
  if (std::strcmp(argv[first], "-o") == 0) {
    output = argv[first + 1];
    first += 2;
  }
  std::vector<Command> commands;
  if (std::strcmp(argv[first], "--") == 0) {
    for (int i = first; i < argc; ++i) {
      if (std::strcmp(argv[i], "--") == 0) {
        commands.emplace_back();
      } else {
        commands.back().argv.push_back(argv[i]);
      }
    }
  } else {
    commands.emplace_back();
    commands.back().argv.assign(argv + first, argv + argc);
  }
  for (Command& command : commands) command.argv.push_back(nullptr);
  for (int i = 0; i < runs; ++i) {
    for (std::size_t k = 0; k < commands.size(); ++k) {
      Command& command = commands[i % 2 == 0 ? k : commands.size() - 1 - k];
      if (!runOnce(command, output)) return 1;
    }
  }
  for (Command& command : commands) {
    std::vector<double> sorted = command.seconds;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%.4f %.4f %ld", sorted.front(), sorted[sorted.size() / 2], command.peakKiB);
    for (const double seconds : command.seconds) std::printf(" %.4f", seconds);
    std::printf("\n");
  }
  return 0;
}
