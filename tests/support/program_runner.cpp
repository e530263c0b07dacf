/*
 * Runs the program under test in a child process and collects its exit code, signal and output,
 * next to helpers for files and for giving up root. runProgram joins the steps: startProgram forks
 * and sets the child up, the input is written to a pipe, and finishProgram waits and reads the
 * output from a temporary file. A step that fails in the child is reported through a second pipe
 * and becomes a test failure in finishProgram.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orb::testing {

namespace {

// In the child between fork and exec: the write end of the pipe on which a
// failed step is reported. It closes on exec, so an empty pipe means started.
constexpr int kStartReportFd = 3;
// While this is -1, failBeforeStart writes no report and only exits with 127.
int startReport = -1;

}  // namespace

// Call it straight after the failed step, since it reads errno. It leaves by _exit so that the
// child does not flush streams or run exit handlers copied from the test runner.
void failBeforeStart(const std::string& step) {
  // Called in a forked child, which has one thread.
  const char* reason = std::strerror(errno);  // NOLINT(concurrency-mt-unsafe): one thread
  const std::string report = step + " as user " + std::to_string(::geteuid()) + ": " + reason;
  if (startReport >= 0) {
    [[maybe_unused]] const ssize_t written = ::write(startReport, report.data(), report.size());
  }
  ::_exit(127);
}

bool dropsToUnprivileged() {
  return ::geteuid() == 0;
}

void becomeUnprivileged() {
  if (!dropsToUnprivileged()) return;
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
    failBeforeStart("giving up root for user 65534");
  }
}

std::string copyProgramFor(const std::string& directory) {
  std::string copy = directory + "/OrbStats";
  std::filesystem::copy_file(ORBSTATS_BINARY, copy,
                             std::filesystem::copy_options::overwrite_existing);
  ::chmod(copy.c_str(), 0755);
  return copy;
}

// mkdtemp opens the directory to its owner only; the wider mode lets the unprivileged user work in
// it too.
std::string makeScratchDirectory() {
  char pattern[] = "/tmp/orbstats-run-XXXXXX";
  std::string path = ::mkdtemp(pattern);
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

// A file that cannot be opened reads as empty; fileExists tells the two apart.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool fileExists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a link whose target is gone still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> listDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory is read in no particular order; sorting lets tests compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

bool runsUnderWrapper() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the runner changes the environment only in children
  const char* wrapper = std::getenv("ORBSTATS_WRAPPER");
  return wrapper != nullptr && wrapper[0] != '\0';
}

// Splits at white space only, without regard to quotes: "tool -q" gives two words.
std::vector<std::string> wrapperWords() {
  std::vector<std::string> words;
  if (!runsUnderWrapper()) return words;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the runner changes the environment only in children
  std::istringstream line(std::getenv("ORBSTATS_WRAPPER"));
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

// Returns only if exec failed, with the name of what would not start, which is the wrapper's first
// word if there is one. The environment strings are duplicated because putenv keeps the pointer it
// is given.
std::string execProgram(const ProgramOptions& options) {
  // NOLINTBEGIN(concurrency-mt-unsafe): a forked child has one thread
  for (const std::string& entry : options.environment) ::putenv(::strdup(entry.c_str()));
  ::unsetenv("NO_COLOR");
  // NOLINTEND(concurrency-mt-unsafe)
  if (options.inChild) options.inChild();
  const std::string binary = options.binary.empty() ? ORBSTATS_BINARY : options.binary;
  std::vector<std::string> wrapper;
  if (options.binary.empty() || options.wrapped) wrapper = wrapperWords();
  std::vector<char*> argv;
  // Two more than the words and arguments: the program itself and the closing null pointer.
  argv.reserve(wrapper.size() + options.arguments.size() + 2);
  for (std::string& word : wrapper) argv.push_back(word.data());
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : options.arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  return argv[0];
}

RunningProgram startProgram(const ProgramOptions& options) {
  int inputPipe[2];
  if (::pipe(inputPipe) != 0) std::abort();
  int reportPipe[2];
  if (::pipe2(reportPipe, O_CLOEXEC) != 0) std::abort();
  char outputPattern[] = "/tmp/orbstats-output-XXXXXX";
  const int output = ::mkstemp(outputPattern);

  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(inputPipe[0], STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    // dup3 fails when both descriptors are the same; in that case the pipe is already in place and
    // already closes on exec.
    if (reportPipe[1] != kStartReportFd) ::dup3(reportPipe[1], kStartReportFd, O_CLOEXEC);
    startReport = kStartReportFd;
    ::closefrom(kStartReportFd + 1);  // what the test runner holds open is not the program's
    if (!options.outputPath.empty()) {
      // The file must exist, as it is not created here, and a relative path counts from the
      // runner's directory because chdir comes later.
      const int redirected = ::open(options.outputPath.c_str(), O_WRONLY);
      if (redirected < 0) failBeforeStart("opening " + options.outputPath);
      ::dup2(redirected, STDOUT_FILENO);
      ::close(redirected);
    }
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) {
      failBeforeStart("changing to the directory " + options.directory);
    }
    ::signal(SIGINT, SIG_DFL);
    failBeforeStart("starting " + execProgram(options));
  }
  ::close(inputPipe[0]);
  ::close(output);
  ::close(reportPipe[1]);
  std::string startFailure;
  char piece[256];
  // Blocks until exec closes the child's end or the child exits, so the program has started, or
  // failed to, when startProgram returns. A signal that interrupts the read only repeats it.
  for (ssize_t n; (n = ::read(reportPipe[0], piece, sizeof piece)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    startFailure.append(piece, static_cast<std::size_t>(n));
  }
  ::close(reportPipe[0]);
  return {pid, inputPipe[1], outputPattern, startFailure};
}

ProgramRun finishProgram(RunningProgram& running) {
  if (running.input >= 0) ::close(running.input);
  // A second call then cannot close a descriptor that has since been given to something else.
  running.input = -1;
  int status = 0;
  ::waitpid(running.pid, &status, 0);
  ProgramRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.output = readFile(running.outputPath);
  ::unlink(running.outputPath.c_str());
  run.startFailure = running.startFailure;
  // Without this, a child that failed before exec would look like a program that exits with 127.
  if (!run.startFailure.empty())
    ADD_FAILURE() << "the program was not started: " << run.startFailure;
  return run;
}

ProgramRun runProgram(const ProgramOptions& options) {
  RunningProgram running = startProgram(options);
  const char* bytes = options.input.data();
  std::size_t left = options.input.size();
  ::signal(SIGPIPE, SIG_IGN);
  // A write may take only part of the bytes. With SIGPIPE ignored, a program that ends without
  // reading its input stops the loop instead of killing the test. Output goes to a file, so it
  // cannot fill a pipe and block both sides.
  while (left > 0) {
    const ssize_t n = ::write(running.input, bytes, left);
    if (n <= 0) break;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
  return finishProgram(running);
}

}  // namespace orb::testing
