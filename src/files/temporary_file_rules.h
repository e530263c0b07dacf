#pragma once
// The temporary files a replacement is written to, ".OrbStats-PID-N.tmp"
// beside its target (or "ORBnnnnn.TMP" where names are DOS's 8.3 ones), and
// when one that a killed run left goes: the rule for every host, which only
// answers the questions below.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orb {

// A run is given this long to write its files; an older temporary file is a
// killed run's, once its process is gone too.
inline constexpr std::int64_t kStaleAfterSeconds = std::int64_t{60} * 60;

// How many names in a row a replacement tries before it takes the directory
// for one that refuses new files: each taken name is another process's.
inline constexpr unsigned kTemporaryNameAttempts = 1000;

// The name of attempt number `attempt` of process `processId`.
std::string temporaryFileName(std::uint64_t processId, unsigned attempt);

// The process id in a name of ours; 0 for any other name.
std::uint64_t processOfTemporaryFile(std::string_view name);

// "ORB00042.TMP": the name of attempt `number` where a name has at most 8.3
// characters and no process id (DOS); the number is taken modulo 100000.
std::string shortTemporaryFileName(unsigned number);
// Whether `name` is such a name: "ORB", five digits, ".TMP", in any case.
bool isShortTemporaryFileName(std::string_view name);

// What the sweep asks the host about the directory of a replaced file.
class TemporaryFileQuestions {
 public:
  virtual ~TemporaryFileQuestions() = default;
  // The names in the directory; none where it cannot be listed.
  virtual std::vector<std::string> names() = 0;
  // How many seconds ago the plain file `name` was last written; nothing for
  // anything else (a directory, a link, a name gone meanwhile).
  virtual std::optional<std::int64_t> ageOfPlainFile(const std::string& name) = 0;
  // Whether process `processId` is running on this host (when unsure: yes).
  virtual bool processRunning(std::uint64_t processId) = 0;
  virtual std::uint64_t ownProcess() = 0;
  virtual void remove(const std::string& name) = 0;
};

// Removes the temporary files of ours that are more than an hour old and
// whose process no longer runs on this host. A run on another machine
// sharing the directory has an id that means nothing here; the hour keeps
// its file safe while it is being written.
void removeStaleTemporaryFiles(TemporaryFileQuestions& directory);

// Under the directory's lock no other run writes there: every temporary file
// of ours, of either form and of any age, goes but this process's own.
void removeLeftTemporaryFiles(TemporaryFileQuestions& directory);

}  // namespace orb
