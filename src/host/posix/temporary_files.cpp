/*
 * Builds names that carry the writer's PID and later reads that PID back to decide whether a
 * leftover may go. The sweep puts each directory entry through the name parser, then checks type,
 * age and process, and unlinks what passes them all. An entry that cannot be examined or removed
 * is skipped without a report.
 */
#include "host/posix/temporary_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>

#include "host/posix/retry_interrupted.h"
#include "host/posix/unique_fd.h"

namespace orb {
namespace {

constexpr std::string_view kPrefix = ".OrbStats-";
constexpr std::string_view kSuffix = ".tmp";
constexpr time_t kStaleAfterSeconds = time_t{60} * 60;

// Takes a run of decimal digits off the front of `text`; false when there is none.
bool takeNumber(std::string_view& text, long long& number) {
  std::size_t digits = 0;
  number = 0;
  // Eighteen digits fit a long long; a longer run leaves a digit at the front, which the caller
  // refuses where it expects '-' or the end.
  while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + (text[digits] - '0');
    ++digits;
  }
  text.remove_prefix(digits);
  return digits > 0;
}

// The PID in a name of ours, ".OrbStats-PID-N.tmp"; 0 for any other name.
pid_t processOfTemporaryFile(std::string_view name) {
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  long long pid = 0, attempt = 0;
  if (!takeNumber(name, pid) || name.empty() || name.front() != '-') return 0;
  name.remove_prefix(1);
  if (!takeNumber(name, attempt) || !name.empty()) return 0;
  // A number too large for pid_t would be cut to another PID, so the cast must give it back
  // unchanged.
  if (pid <= 0 || pid != static_cast<pid_t>(pid)) return 0;
  return static_cast<pid_t>(pid);
}

bool processIsGone(pid_t pid) {
  // Signal 0 only probes; EPERM means the process exists under another user, so ESRCH alone counts
  // as gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string temporaryFileIn(const std::string& directory, unsigned attempt) {
  return directory + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(attempt) + std::string(kSuffix);
}

void removeStaleTemporaryFiles(const std::string& directory) {
  UniqueDir listing;
  do {
    listing.reset(::opendir(directory.c_str()));
  } while (!listing && errno == EINTR);
  if (!listing) return;  // the create that follows reports what is wrong
  const int directoryFd = ::dirfd(listing.get());
  const time_t staleBefore = ::time(nullptr) - kStaleAfterSeconds;
  while (const dirent* entry = ::readdir(listing.get())) {  // NOLINT(concurrency-mt-unsafe): this
                                                            // listing is read by this thread alone
    const pid_t pid = processOfTemporaryFile(entry->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    struct stat info {};
    if (retryInterrupted([&] {
          return ::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW);
        }) != 0) {
      continue;
    }
    // With the clock at 10000, staleBefore is 6400: a file modified at 6400 stays, one at 6399 may
    // go.
    if (!S_ISREG(info.st_mode) || info.st_mtime >= staleBefore || !processIsGone(pid)) continue;
    retryInterrupted([&] { return ::unlinkat(directoryFd, entry->d_name, 0); });
  }
}

}  // namespace orb
