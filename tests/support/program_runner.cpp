#include "program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orb::testing {

std::string makeScratchDirectory() {
  char pattern[] = "/tmp/orbstats-run-XXXXXX";
  const std::string path = ::mkdtemp(pattern);
  ::chmod(path.c_str(), 0777);
  return path;
}

void removeTree(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool runsUnderWrapper() {
  const char* wrapper = std::getenv("ORBSTATS_WRAPPER");
  return wrapper != nullptr && wrapper[0] != '\0';
}

RunningProgram startProgram(const ProgramOptions& options) {
  int inputPipe[2];
  if (::pipe(inputPipe) != 0) std::abort();
  char outputPattern[] = "/tmp/orbstats-output-XXXXXX";
  const int output = ::mkstemp(outputPattern);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(inputPipe[0], STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    if (!options.outputPath.empty()) {
      const int redirected = ::open(options.outputPath.c_str(), O_WRONLY);
      if (redirected < 0) ::_exit(123);
      ::dup2(redirected, STDOUT_FILENO);
      ::close(redirected);
    }
    ::close(inputPipe[0]);
    ::close(inputPipe[1]);
    ::close(output);
    ::closefrom(3);  // what the test runner holds open is not the program's
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(120);
    ::signal(SIGINT, SIG_DFL);
    for (const std::string& entry : options.environment) ::putenv(::strdup(entry.c_str()));
    ::unsetenv("NO_COLOR");
    if (options.inChild) options.inChild();
    const std::string binary = options.binary.empty() ? ORBSTATS_BINARY : options.binary;
    std::vector<std::string> wrapper;
    if ((options.binary.empty() || options.wrapped) && runsUnderWrapper()) {
      std::istringstream words(std::getenv("ORBSTATS_WRAPPER"));
      for (std::string word; words >> word;) wrapper.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& word : wrapper) argv.push_back(word.data());
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& argument : options.arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(121);
  }
  ::close(inputPipe[0]);
  ::close(output);
  return {pid, inputPipe[1], outputPattern};
}

ProgramRun finishProgram(RunningProgram& running) {
  if (running.input >= 0) ::close(running.input);
  running.input = -1;
  int status = 0;
  ::waitpid(running.pid, &status, 0);
  ProgramRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = readFile(running.outputPath);
  ::unlink(running.outputPath.c_str());
  return run;
}

ProgramRun runProgram(const ProgramOptions& options) {
  RunningProgram running = startProgram(options);
  const char* bytes = options.input.data();
  std::size_t left = options.input.size();
  ::signal(SIGPIPE, SIG_IGN);
  while (left > 0) {
    const ssize_t n = ::write(running.input, bytes, left);
    if (n <= 0) break;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  return finishProgram(running);
}

}  // namespace orb::testing
