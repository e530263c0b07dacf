#include "host/temporary_file_directory.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/temporary_file_rules.h"
#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"

namespace orb {
namespace {

// The answers for one directory, asked through the descriptor of its listing.
class DirectoryAnswers : public TemporaryFileQuestions {
 public:
  explicit DirectoryAnswers(const std::string& directory) {
    do {
      listing_.reset(::opendir(directory.c_str()));
    } while (!listing_ && errno == EINTR);
  }

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    if (!listing_) return names;  // the create that follows reports what is wrong
    // NOLINTNEXTLINE(concurrency-mt-unsafe): this listing is read by this thread alone
    while (const dirent* entry = ::readdir(listing_.get())) names.emplace_back(entry->d_name);
    return names;
  }

  std::optional<std::int64_t> ageOfPlainFile(const std::string& name) override {
    struct stat info {};
    if (retryInterrupted([&] {
          return ::fstatat(::dirfd(listing_.get()), name.c_str(), &info, AT_SYMLINK_NOFOLLOW);
        }) != 0 ||
        !S_ISREG(info.st_mode)) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(::time(nullptr) - info.st_mtime);
  }

  // A number no pid_t can hold names no process here, and is left alone.
  bool processRunning(std::uint64_t processId) override {
    const auto pid = static_cast<pid_t>(processId);
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != processId) return true;
    return !(::kill(pid, 0) != 0 && errno == ESRCH);
  }

  std::uint64_t ownProcess() override { return static_cast<std::uint64_t>(::getpid()); }

  void remove(const std::string& name) override {
    retryInterrupted([&] { return ::unlinkat(::dirfd(listing_.get()), name.c_str(), 0); });
  }

 private:
  UniqueDir listing_;
};

}  // namespace

std::string temporaryFileIn(const std::string& directory, unsigned attempt) {
  return directory + "/" + temporaryFileName(static_cast<std::uint64_t>(::getpid()), attempt);
}

void removeStaleTemporaryFiles(const std::string& directory) {
  DirectoryAnswers answers(directory);
  removeStaleTemporaryFiles(answers);
}

void removeLeftTemporaryFiles(const std::string& directory) {
  DirectoryAnswers answers(directory);
  removeLeftTemporaryFiles(answers);
}

}  // namespace orb
