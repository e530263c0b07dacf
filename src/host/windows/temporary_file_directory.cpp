/*
 * Names this process's temporary files and clears out old ones, with Win32 calls behind rules
 * shared with other code. Each removal function wraps its directory in a DirectoryAnswers and
 * passes that to the overload taking questions, which learns names, ages and running processes
 * through it and deletes through it. No state outlives a call.
 */
#include "host/temporary_file_directory.h"

#include <windows.h>

#include "files/dos_paths.h"
#include "files/temporary_file_rules.h"
#include "host/windows/unique_handle.h"
#include "host/windows/wide_text.h"
#include "host/windows/win32_path.h"

namespace orb {
namespace {

constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;  // a FILETIME counts 100 ns

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
std::int64_t ticksOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
}

class DirectoryAnswers : public TemporaryFileQuestions {
 public:
  explicit DirectoryAnswers(const std::string& directory) : directory_(directory) {}

  std::vector<std::string> names() override {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(win32PathOf(dosPathIn(directory_, "*")).c_str(), FindExInfoBasic, &found,
                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return names;  // the create that follows reports it
    do {
      names.push_back(utf8OfUtf16(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
  }

  // Gives nothing for a directory, a link or other reparse point, or a name whose attributes
  // cannot be read.
  std::optional<std::int64_t> ageOfPlainFile(const std::string& name) override {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(win32PathOf(dosPathIn(directory_, name)).c_str(),
                                GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return std::nullopt;
    }
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    // Whole seconds, the rest dropped: 25,000,000 ticks give 2. A write time ahead of the clock
    // gives a negative age or 0.
    return (ticksOf(now) - ticksOf(data.ftLastWriteTime)) / kFileTimeTicksPerSecond;
  }

  // A process that cannot be asked (another user's, say) counts as running.
  bool processRunning(std::uint64_t processId) override {
    // Process ids have 32 bits; the cast below would turn 0x100000004 into 4 and ask about another
    // process.
    if (processId > 0xFFFFFFFFu) return true;
    const UniqueHandle process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
    // Windows reports an invalid parameter when no process has the id; other errors, such as
    // access denied, leave it counted as running.
    if (!process.valid()) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    DWORD exitCode = 0;
    // An ended process can still be opened while someone holds a handle to it, so its exit code
    // decides.
    return !::GetExitCodeProcess(process.get(), &exitCode) || exitCode == STILL_ACTIVE;
  }

  std::uint64_t ownProcess() override { return ::GetCurrentProcessId(); }

  // A failed deletion is not reported; the file just stays.
  void remove(const std::string& name) override {
    ::DeleteFileW(win32PathOf(dosPathIn(directory_, name)).c_str());
  }

 private:
  std::string directory_;
};

}  // namespace

std::string temporaryFileIn(const std::string& directory, unsigned attempt) {
  return dosPathIn(directory, temporaryFileName(::GetCurrentProcessId(), attempt));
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
