// The host file system on Windows, on real files: names, failure codes,
// sharing and the safe replace.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "failure/failure.h"
#include "host/host_file_system.h"
#include "host/windows/unique_handle.h"
#include "test_util.h"
#include "text/cp437.h"

namespace orb {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string readAll(ByteSource& source) {
  std::string bytes;
  for (std::string_view run = source.next(); !run.empty(); run = source.next()) bytes += run;
  return bytes;
}

// A failure ends the process it happens in: a call that must fail runs in a
// death test, its report on standard error naming the operation and the file.
// The death test runs in a process of its own, in a folder of its own: the
// report is matched from the file's name in that folder on.
#define EXPECT_CALL_FAILS(call, code, operation, name)                                    \
  EXPECT_EXIT(call, ::testing::ExitedWithCode(code),                                      \
              ::orb::testing::literally(std::string(" at ") + (operation) + " ") + ".*" + \
                  ::orb::testing::literally(std::string("\\") + (name) + ": "))

class WindowsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("orbstats-" + std::to_string(::GetCurrentProcessId()) + "-" + test->name());
    // A death test's process ends without TearDown, and leaves its folder,
    // read-only files and all, for a later process of the same number.
    removeTree(L"\\\\?\\" + dir_.wstring());
    fs::create_directories(dir_ / L"display");
  }
  void TearDown() override { removeTree(L"\\\\?\\" + dir_.wstring()); }

  // With the prefix, so that the long names go too (read-only ones included).
  static void removeTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE listing = ::FindFirstFileW((path + L"\\*").c_str(), &found);
    if (listing != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring entry = path + L"\\" + name;
        ::SetFileAttributesW(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          removeTree(entry);
        } else {
          ::DeleteFileW(entry.c_str());
        }
      } while (::FindNextFileW(listing, &found));
      ::FindClose(listing);
    }
    ::RemoveDirectoryW(path.c_str());
  }

  // The program's name of a file in the scratch directory, in CP437.
  std::string dosName(const std::wstring& relative) const {
    const std::wstring wide = (dir_ / relative).wstring();
    return cp437OfUtf16(std::u16string(wide.begin(), wide.end()));
  }
  fs::path at(const std::wstring& relative) const { return dir_ / relative; }

  void replace(const std::wstring& relative, const std::string& bytes) {
    auto sink = hostFileSystem().createReplacement(dosName(relative));
    sink->write(bytes);
    sink->commit();
  }

  // No temporary file is ever left behind.
  void expectOnly(const fs::path& directory, std::vector<std::wstring> names) {
    std::vector<std::wstring> found;
    for (const auto& entry : fs::directory_iterator(directory)) {
      found.push_back(entry.path().filename().wstring());
    }
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names);
  }

  fs::path dir_;
};

TEST_F(WindowsFiles, AReplacementIsReadBackByteForByte) {
  const std::string bytes("line\r\nlone LF\nctrl-z \x1a after\xff\0end", 32);
  writeBytes(at(L"display\\MyStats.bbs"), "an old bulletin");
  replace(L"display\\MyStats.bbs", bytes);
  EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), bytes);
  EXPECT_EQ(readAll(*hostFileSystem().openForReading(dosName(L"display\\MyStats.bbs"))), bytes);
  expectOnly(dir_ / L"display", {L"MyStats.bbs"});
}

TEST_F(WindowsFiles, FailureCodes) {
  writeBytes(at(L"display\\locked.bbs"), "old");
  ::SetFileAttributesW(at(L"display\\locked.bbs").c_str(), FILE_ATTRIBUTE_READONLY);
  const struct Case {
    bool create;
    std::wstring name;
    int code;
  } cases[] = {
      {false, L"missing.log", 2},
      {false, L"mwork\\callers.log", 3},
      {true, L"nowhere\\MyStats.bbs", 3},
      {false, L"display", 5},  // a directory
      {true, L"display", 5},
      {true, L"display\\locked.bbs", 5},
  };
  for (const Case& c : cases) {
    const std::string name = dosName(c.name);
    EXPECT_CALL_FAILS(
        {
          if (c.create) {
            hostFileSystem().createReplacement(name);
          } else {
            hostFileSystem().openForReading(name);
          }
        },
        c.code, c.create ? "create" : "open", std::string(c.name.begin(), c.name.end()));
  }
  EXPECT_EQ(readBytes(at(L"display\\locked.bbs")), "old");
  expectOnly(dir_ / L"display", {L"locked.bbs"});
}

TEST_F(WindowsFiles, AReplacementNotCommittedLeavesTheOldFile) {
  writeBytes(at(L"OrbStats.CFG"), "old");
  {
    auto sink = hostFileSystem().createReplacement(dosName(L"OrbStats.CFG"));
    sink->write("new, never finished");
  }
  EXPECT_EQ(readBytes(at(L"OrbStats.CFG")), "old");
  expectOnly(dir_, {L"OrbStats.CFG", L"display"});
}

TEST_F(WindowsFiles, ATargetMadeReadOnlyMeanwhileIsNotReplaced) {
  writeBytes(at(L"display\\MyStats.bbs"), "old");
  {
    auto sink = hostFileSystem().createReplacement(dosName(L"display\\MyStats.bbs"));
    sink->write("new");
    ::SetFileAttributesW(at(L"display\\MyStats.bbs").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_CALL_FAILS(sink->commit(), 5, "close", "display\\MyStats.bbs");
  }
  EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), "old");
  expectOnly(dir_ / L"display", {L"MyStats.bbs"});
}

// The BBS shows a bulletin with a handle that allows no deletion.
UniqueHandle openAsTheBbsDoes(const fs::path& path) {
  return UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
}

// A single file (commit) is not claimed: one open elsewhere is not replaced.
TEST_F(WindowsFiles, ABulletinOpenForACallerIsNotReplaced) {
  writeBytes(at(L"display\\MyStats.bbs"), "old");
  const UniqueHandle shown = openAsTheBbsDoes(at(L"display\\MyStats.bbs"));
  ASSERT_TRUE(shown.valid());
  {
    auto sink = hostFileSystem().createReplacement(dosName(L"display\\MyStats.bbs"));
    sink->write("new");
    EXPECT_CALL_FAILS(sink->commit(), 5, "close", "display\\MyStats.bbs");
  }
  EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), "old");
  expectOnly(dir_ / L"display", {L"MyStats.bbs"});
}

// A claim is refused, in use, while the BBS has the bulletin open; once
// taken it keeps the BBS's next open out, and the pair then takes its place
// with nothing beside it.
TEST_F(WindowsFiles, AClaimWaitsForTheReaderAndKeepsTheNextOneOut) {
  writeBytes(at(L"display\\MyStats.bbs"), "old bulletin");
  writeBytes(at(L"display\\MyStats.ans"), "old ansi");
  auto first = hostFileSystem().createReplacement(dosName(L"display\\MyStats.bbs"));
  auto second = hostFileSystem().createReplacement(dosName(L"display\\MyStats.ans"));
  first->write("new bulletin");
  second->write("new ansi");
  first->prepare();
  second->prepare();
  {
    const UniqueHandle shown = openAsTheBbsDoes(at(L"display\\MyStats.ans"));
    ASSERT_TRUE(shown.valid());
    const Claim refused = second->claimEarlier();
    EXPECT_EQ(refused.code, 5);
    EXPECT_TRUE(refused.inUse);
  }
  EXPECT_EQ(second->claimEarlier().code, 0);
  EXPECT_FALSE(openAsTheBbsDoes(at(L"display\\MyStats.ans")).valid());
  EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  Replacement* const pair[] = {first.get(), second.get()};
  EXPECT_EQ(hostFileSystem().publishTogether(pair).code, 0);
  first.reset();
  second.reset();
  EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), "new bulletin");
  EXPECT_EQ(readBytes(at(L"display\\MyStats.ans")), "new ansi");
  expectOnly(dir_ / L"display", {L"MyStats.ans", L"MyStats.bbs"});
}

// The BBS shows the ANSI bulletin for a moment: the pair waits, then takes
// its place.
TEST_F(WindowsFiles, APairWaitsWhileTheBbsShowsABulletin) {
  writeBytes(at(L"display\\MyStats.bbs"), "old bulletin");
  writeBytes(at(L"display\\MyStats.ans"), "old ansi");
  auto first = hostFileSystem().createReplacement(dosName(L"display\\MyStats.bbs"));
  auto second = hostFileSystem().createReplacement(dosName(L"display\\MyStats.ans"));
  first->write("new bulletin");
  second->write("new ansi");
  first->prepare();
  second->prepare();
  UniqueHandle shown = openAsTheBbsDoes(at(L"display\\MyStats.ans"));
  ASSERT_TRUE(shown.valid());
  std::thread caller([&] {
    ::Sleep(300);
    shown.reset();
  });
  const ULONGLONG start = ::GetTickCount64();
  Replacement* const pair[] = {first.get(), second.get()};
  const StepFailure failed = hostFileSystem().publishTogether(pair);
  const ULONGLONG waited = ::GetTickCount64() - start;
  caller.join();
  EXPECT_EQ(failed.code, 0);
  EXPECT_GE(waited, 250U);
  first.reset();
  second.reset();
  EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), "new bulletin");
  EXPECT_EQ(readBytes(at(L"display\\MyStats.ans")), "new ansi");
  expectOnly(dir_ / L"display", {L"MyStats.ans", L"MyStats.bbs"});
}

// A pair whose second file cannot take its place once both are claimed (it
// became read-only): the first is rolled back through its claim, its earlier
// file back or, when it had none, no file at all.
TEST_F(WindowsFiles, APairWhoseSecondFileFailsIsAllOld) {
  for (const bool firstExists : {true, false}) {
    if (firstExists) writeBytes(at(L"display\\MyStats.bbs"), "old bulletin");
    writeBytes(at(L"display\\MyStats.ans"), "old ansi");
    auto first = hostFileSystem().createReplacement(dosName(L"display\\MyStats.bbs"));
    auto second = hostFileSystem().createReplacement(dosName(L"display\\MyStats.ans"));
    first->write("new bulletin");
    second->write("new ansi");
    first->prepare();
    second->prepare();
    ASSERT_EQ(first->claimEarlier().code, 0);
    ASSERT_EQ(second->claimEarlier().code, 0);
    ::SetFileAttributesW(at(L"display\\MyStats.ans").c_str(), FILE_ATTRIBUTE_READONLY);
    Replacement* const pair[] = {first.get(), second.get()};
    const StepFailure failed = hostFileSystem().publishTogether(pair);
    EXPECT_EQ(failed.code, 5) << firstExists;
    EXPECT_FALSE(failed.inUse) << firstExists;
    EXPECT_EQ(failed.operation, "close");
    first.reset();
    second.reset();
    ::SetFileAttributesW(at(L"display\\MyStats.ans").c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readBytes(at(L"display\\MyStats.ans")), "old ansi");
    if (firstExists) {
      EXPECT_EQ(readBytes(at(L"display\\MyStats.bbs")), "old bulletin");
      expectOnly(dir_ / L"display", {L"MyStats.ans", L"MyStats.bbs"});
    } else {
      expectOnly(dir_ / L"display", {L"MyStats.ans"});
    }
    fs::remove(at(L"display\\MyStats.bbs"));
  }
}

TEST_F(WindowsFiles, TheCallersLogIsReadWhileANodeWritesIt) {
  fs::create_directories(at(L"mwork"));
  // A node appending to the log lets others read and write, but not delete.
  const UniqueHandle node(::CreateFileW(at(L"mwork\\callers.log").c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW, 0,
                                        nullptr));
  ASSERT_TRUE(node.valid());
  DWORD written = 0;
  ASSERT_TRUE(::WriteFile(node.get(), "*\r\n", 3, &written, nullptr));
  auto log = hostFileSystem().openForReading(dosName(L"mwork\\callers.log"));
  EXPECT_EQ(readAll(*log), "*\r\n");
}

TEST_F(WindowsFiles, NamesAreCodePage437AndLongOnesAreNotCut) {
  replace(L"display\\Z\u00FCrich.bbs", "x");
  // The CP437 name 0x81 is the file "Zürich.bbs".
  EXPECT_EQ(readAll(*hostFileSystem().openForReading(dosName(L"display") + "\\Z\x81rich.bbs")),
            "x");
  expectOnly(dir_ / L"display", {L"Z\u00FCrich.bbs"});

  std::wstring deep = L"display";
  while ((dir_ / deep).wstring().size() < 300) deep += L"\\" + std::wstring(60, L'd');
  ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + dir_.wstring()).c_str(), nullptr) ||
              ::GetLastError() == ERROR_ALREADY_EXISTS);
  std::wstring made = L"\\\\?\\" + dir_.wstring();
  for (std::size_t start = 0; start < deep.size();) {
    const std::size_t end = std::min(deep.find(L'\\', start), deep.size());
    made += L"\\" + deep.substr(start, end - start);
    ::CreateDirectoryW(made.c_str(), nullptr);
    start = end + 1;
  }
  const std::string longName = dosName(deep + L"\\MyStats.bbs");
  ASSERT_GT(longName.size(), 300u);
  replace(deep + L"\\MyStats.bbs", "deep");
  EXPECT_EQ(readAll(*hostFileSystem().openForReading(longName)), "deep");
}

}  // namespace
}  // namespace orb
