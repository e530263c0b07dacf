/*
 * Builds and recognises temporary file names, and picks by them what a sweep removes. Both sweeps
 * read the process id out of a long name, where 0 means the name is foreign.
 */
#include "files/temporary_file_rules.h"

namespace orb {
namespace {

constexpr std::string_view kPrefix = ".OrbStats-";
constexpr std::string_view kSuffix = ".tmp";

// Takes a run of decimal digits off the front of `text`; false when there is none.
bool takeNumber(std::string_view& text, std::uint64_t& number) {
  std::size_t digits = 0;
  number = 0;
  // Eighteen digits stay below 10^18, so the number cannot overflow; a nineteenth is left in the
  // text and fails the caller's next check.
  while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<std::uint64_t>(text[digits] - '0');
    ++digits;
  }
  text.remove_prefix(digits);
  return digits > 0;
}

}  // namespace

std::string temporaryFileName(std::uint64_t processId, unsigned attempt) {
  return std::string(kPrefix) + std::to_string(processId) + "-" + std::to_string(attempt) +
         std::string(kSuffix);
}

std::uint64_t processOfTemporaryFile(std::string_view name) {
  // The prefix ends in a dash and the suffix has none, so they cannot overlap and both cuts stay
  // in range.
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(kPrefix.size());
  name.remove_suffix(kSuffix.size());
  std::uint64_t process = 0, attempt = 0;
  if (!takeNumber(name, process) || name.empty() || name.front() != '-') return 0;
  name.remove_prefix(1);
  if (!takeNumber(name, attempt) || !name.empty()) return 0;
  return process;
}

std::string shortTemporaryFileName(unsigned number) {
  std::string name = "ORB00000.TMP";
  number %= 100000;
  // Fills positions 7 down to 3, last digit first: 42 puts 2 at 7, 4 at 6, then zeros.
  for (std::size_t at = 8; at > 3; number /= 10) name[--at] = static_cast<char>('0' + number % 10);
  return name;
}

bool isShortTemporaryFileName(std::string_view name) {
  if (name.size() != 12) return false;
  const auto upper = [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  };
  for (std::size_t at = 0; at < name.size(); ++at) {
    const char c = upper(name[at]);
    const bool digit = at >= 3 && at < 8;
    if (digit ? (c < '0' || c > '9') : c != "ORB00000.TMP"[at]) return false;
  }
  return true;
}

void removeStaleTemporaryFiles(TemporaryFileQuestions& directory) {
  const std::uint64_t self = directory.ownProcess();
  for (const std::string& name : directory.names()) {
    const std::uint64_t process = processOfTemporaryFile(name);
    if (process == 0 || process == self) continue;
    const std::optional<std::int64_t> age = directory.ageOfPlainFile(name);
    // A file aged exactly the limit stays, and the process is looked up only for older ones.
    if (!age || *age <= kStaleAfterSeconds || directory.processRunning(process)) continue;
    directory.remove(name);
  }
}

void removeLeftTemporaryFiles(TemporaryFileQuestions& directory) {
  const std::uint64_t self = directory.ownProcess();
  for (const std::string& name : directory.names()) {
    const std::uint64_t process = processOfTemporaryFile(name);
    // A short name tells no process, so it goes whoever made it: this process must create its own
    // after the sweep.
    if ((process != 0 && process != self) || isShortTemporaryFileName(name)) directory.remove(name);
  }
}

}  // namespace orb
