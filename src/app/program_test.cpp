#include "app/program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure/failure.h"
#include "files/temporary_file_rules.h"
#include "memory_file_system.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
std::string c(int value) {
  return colourSequence(value);
}

const std::string kClear = "\x1b[H\x1b[2J";
// What runOrbStats shows before it looks at the argument, so every expected screen begins with it.
const std::string kStartUp = kClear + "\r\n\r\n";
const std::string kFarewell = "\r\n" + c(133) + "Thanks for using Orb SysOp Stats!!!!\r\n" + c(7);

// The screen is cleared twice here: once at start-up for any mode, and once more by the usage
// screen itself.
std::string usageScreen() {
  return kStartUp + kClear + c(132) + blanks(34) + "Orb Software\r\n" + c(3) + "\r\n" + blanks(36) +
         "presents\r\n\r\n" + blanks(33) + "Orb SysOp Stats\r\n\r\n\r\n\r\n" + blanks(21) +
         " Please enter <C> to configure OrbStats\r\n" + blanks(21) +
         " Pelase enter <R> to run OrbStats.     \r\n\r\n" + blanks(31) +
         " Example |  OrbStats c\r\n" + c(14) + kFarewell;
}

TEST(Program, UsageScreenForEveryOtherArgument) {
  // Only the first character picks the mode, so a slash, dash or space before the letter leads to
  // the usage screen even when "r" or "c" follows.
  for (const char* argument : {"", "x", "/r", "-c", " r"}) {
    testing::MemoryConsole console("", true);
    MemoryFileSystem files;
    runOrbStats(argument, console.console, files, 1);
    EXPECT_EQ(console.shown(), usageScreen()) << '"' << argument << '"';
  }
}

// Expected screen of a complete run. The date range is passed in because it comes from the log;
// the rest is fixed, apart from the ANSI lines.
std::string runScreen(bool ansi, const std::string& range) {
  std::string screen =
      kStartUp + "\r\n" + c(13) + blanks(34) + "Orb Software\r\n\r\n" + c(9) + blanks(36) +
      "Presents\r\n\r\n" + c(129) + blanks(33) + "Orb SysOp Stats\r\n" + c(12) +
      "\r\n\r\nNow reading CALLERS.LOG . . . \r\n\r\n" + "Preparing statistics for CALLERS.LOG  " +
      range + "\r\n" + c(7) + "\r\n" + c(3) + "Now generating ASCII display ...\r\n\r\n";
  // Without the ANSI file only its message and colours go; the line end that follows is shown
  // either way.
  if (ansi) screen += c(5) + "Now generating ANSI display . . . \r\n" + c(7);
  return screen + "\r\nStats files complete.\r\n" + kFarewell;
}

// The configuration holds its five lines in the order they are read, with the flag last. The log
// has a single call, so the first and last dates of the range are both 01/02/99.
MemoryFileSystem bbsWith(const std::string& ansiFlag) {
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = "C:\\BBS\r\nJoe\r\nOrb\r\nMyStats\r\n" + ansiFlag + "\r\n";
  files.files["C:\\BBS\\mwork\\callers.log"] =
      "*\r\n     01/02/99 13:45  9600    1 Joe\r\n    Lost carrier\r\n";
  return files;
}

TEST(Program, RunModeWritesTheAnsiFileOnlyForExactlyY) {
  // The flag is compared whole and with its case, so "y" and "Yes" count as no. The argument is
  // looser: its first letter in either case is enough, so "run" and "Rx" both run.
  struct Case {
    const char* flag;
    bool ansi;
  } cases[] = {{"Y", true}, {"y", false}, {"Yes", false}, {"", false}};
  for (const Case& k : cases) {
    for (const char* argument : {"r", "R", "run", "Rx"}) {
      testing::MemoryConsole console("", true);
      // A new file system for each run, so an ANSI file written by an earlier one can't satisfy or
      // upset the counts below.
      MemoryFileSystem files = bbsWith(k.flag);
      runOrbStats(argument, console.console, files, 1);
      EXPECT_EQ(console.shown(), runScreen(k.ansi, "01/02/99  to  01/02/99")) << k.flag;
      EXPECT_EQ(files.files.count("C:\\BBS\\display\\MyStats.bbs"), 1u);
      EXPECT_EQ(files.files.count("C:\\BBS\\display\\MyStats.ans"), k.ansi ? 1u : 0u) << k.flag;
    }
  }
}

// Splits at each CR LF and drops the separators: "a\r\n\r\n" gives "a" and an empty line. The text
// must end in CR LF, because each step moves on from a separator that was found.
std::vector<std::string> linesOf(const std::string& file) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t end = file.find("\r\n", at);
    lines.push_back(file.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Past 32,767 and 65,535 calls a count is still exact, and a count wider than
// its field widens it and shifts the rest of its line.
TEST(Program, CountsPastSixteenBitsWidenTheirFields) {
  // The first two counts are one past the signed and unsigned 16-bit limits and still have five
  // digits, so the widths agree. 100000 has six: the line with both the node and the baud count
  // grows by two, from 77 to 79, and the others by one.
  struct Case {
    int calls;
    std::size_t nodeBaudLine, totalLine, hourLine, eventLine;
  } cases[] = {
      {32768, 77, 77, 79, 79},
      {65536, 77, 77, 79, 79},
      {100000, 79, 78, 80, 80},
  };
  for (const Case& k : cases) {
    MemoryFileSystem files = bbsWith("N");
    std::string log;
    for (int i = 0; i < k.calls; ++i) {
      // Every call is the same, with node 1, 9600 baud, 13:45 and a lost carrier, so each figure
      // checked below must equal the number of calls.
      log += "*\r\n     01/02/99 13:45  9600    1 Joe\r\n    Lost carrier\r\n";
    }
    files.files["C:\\BBS\\mwork\\callers.log"] = log;
    testing::MemoryConsole console("", false);
    runOrbStats("r", console.console, files, 1);
    const std::vector<std::string> lines = linesOf(files.files["C:\\BBS\\display\\MyStats.bbs"]);
    // Stops the test here if the layout changed, since the checks below index lines up to 30.
    ASSERT_EQ(lines.size(), 33u);
    const std::string count = std::to_string(k.calls);
    // L7: node 1 and 9600 baud; L11: the total; L16: 1 - 2 pm; L31: dropped carrier.
    EXPECT_EQ(lines[6].size(), k.nodeBaudLine) << k.calls;
    // The node count is right-aligned in five columns. The size test keeps the unsigned
    // subtraction from wrapping for six digits: 100000 gets no padding.
    EXPECT_NE(lines[6].find(
                  "Node 1 : " + std::string(count.size() < 5 ? 5 - count.size() : 0, ' ') + count),
              std::string::npos);
    EXPECT_NE(lines[6].find("9600 Baud : " + count), std::string::npos);
    EXPECT_EQ(lines[10].size(), k.totalLine);
    EXPECT_NE(lines[10].find("Total  : " + count), std::string::npos);
    EXPECT_EQ(lines[15].size(), k.hourLine);
    EXPECT_NE(lines[15].find("1 - 2 pm : " + count), std::string::npos);
    EXPECT_EQ(lines[30].size(), k.eventLine);
    EXPECT_NE(lines[30].find("Dropped Carrier : " + count), std::string::npos);
  }
}

// A 255-character BBS directory and stats name: every name is used whole, so
// the log is the one configured and the ANSI file does not take the ASCII
// file's name (both were cut to the same 255 characters).
TEST(Program, LongNamesAreUsedWhole) {
  // Three characters of drive and 252 of name make exactly 255, so anything appended goes past
  // that length.
  const std::string bbsPath = "C:\\" + std::string(252, 'B');
  const std::string statsName(251, 'S');  // with ".bbs" the longest part a host takes
  const std::string log = bbsPath + "\\mwork\\callers.log";
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = bbsPath + "\r\nJoe\r\nOrb\r\n" + statsName + "\r\nY\r\n";
  files.files[log] = "*\r\n     01/02/99 13:45  9600    1 Joe\r\n";
  // A decoy log sits at the path cut to 255 characters. Were the name shortened, the run would
  // read this one and show 05/05/95 in the range.
  files.files[log.substr(0, 255)] = "*\r\n     05/05/95 13:45  9600    1 Decoy\r\n";
  testing::MemoryConsole console("", false);
  runOrbStats("r", console.console, files, 1);
  EXPECT_NE(console.shown().find("01/02/99  to  01/02/99"), std::string::npos);
  const std::string display = bbsPath + "\\display\\" + statsName;
  ASSERT_EQ(files.files.count(display + ".bbs"), 1u);
  ASSERT_EQ(files.files.count(display + ".ans"), 1u);
  // Escape characters tell the two files apart by content, which shows that neither was written
  // under the other's name.
  EXPECT_EQ(files.files[display + ".bbs"].find('\x1b'), std::string::npos);
  EXPECT_NE(files.files[display + ".ans"].find('\x1b'), std::string::npos);
  EXPECT_EQ(files.files.size(), 5u);  // the configuration, two logs, two display files
}

// Another node's run holds the display folder: this run says so on one line,
// and reads the log only once that run is done, so its bulletins count the
// call the BBS logged meanwhile; nothing of the lock stays.
TEST(Program, ARunWaitsForTheDisplayFolderBeforeItReadsTheLog) {
  class Busy : public MemoryFileSystem {
   public:
    void pause(unsigned milliseconds) override {
      MemoryFileSystem::pause(milliseconds);
      if (otherHolderPauses == 0 && !logged) {
        logged = true;
        files["C:\\BBS\\mwork\\callers.log"] += "*\r\n     01/03/99 14:45  9600    2 Ann\r\n";
      }
    }
    bool logged = false;
  } files;
  static_cast<MemoryFileSystem&>(files) = bbsWith("Y");
  const std::string lock = "C:\\BBS\\display\\ORBSTATS.LCK";
  files.files[lock];
  files.otherHolder = lock;
  files.otherHolderPauses = 3;
  testing::MemoryConsole console("", true);
  runOrbStats("r", console.console, files, 1);
  const std::string wait = "Waiting for another run of OrbStats to finish . . . \r\n";
  EXPECT_EQ(console.shown(),
            kStartUp + wait + runScreen(true, "01/02/99  to  01/03/99").substr(kStartUp.size()));
  EXPECT_NE(files.files["C:\\BBS\\display\\MyStats.bbs"].find("Total  :     2"), std::string::npos);
  EXPECT_FALSE(files.files.contains(lock));
  EXPECT_EQ(files.files.size(), 4u);
}

TEST(Program, ConfigureModeRunsTheDialogInTheStartingColour) {
  // The answers come in the dialog's order, not the file's: "n" is the fourth answer, but it is
  // saved last, after the stats name, and as a capital.
  testing::MemoryConsole console("p\ns\nb\nn\nMyStats\n", true);
  MemoryFileSystem files;
  runOrbStats("config", console.console, files, 1);
  EXPECT_EQ(files.files["OrbStats.CFG"], "p\r\ns\r\nb\r\nMyStats\r\nN\r\n");
  const std::string& shown = console.shown();
  // Six is the length of "Please"; a colour sequence between the start-up text and the first
  // prompt would push that word out of place.
  EXPECT_EQ(shown.substr(0, kStartUp.size() + 6), kStartUp + "Please");  // no colour first
  EXPECT_EQ(shown.substr(shown.size() - kFarewell.size()), kFarewell);
}

// A configure cut short (a power cut on DOS, whose temporary names tell no
// process) left its file beside OrbStats.CFG: the next configure removes it
// under the folder's lock, and holds no lock while the SysOp types.
TEST(Program, ConfigureModeRemovesWhatACutConfigureLeft) {
  testing::MemoryConsole console("p\ns\nb\nn\nMyStats\n", true);
  MemoryFileSystem files;
  files.files[shortTemporaryFileName(7)] = "p\r\ns\r\n";
  runOrbStats("c", console.console, files, 1);
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(files.files["OrbStats.CFG"], "p\r\ns\r\nb\r\nMyStats\r\nN\r\n");
}

TEST(Program, MissingConfigurationFailsBeforeTheBanner) {
  testing::MemoryConsole console("", false);
  // Nothing is planted, so loadConfig, the first step of a run, fails on opening the
  // configuration.
  MemoryFileSystem files;
  EXPECT_FAILS_WITH(runOrbStats("r", console.console, files, 1), kFileNotFound,
                    "Runtime error 002 at open OrbStats.CFG: file not found.");
}

// A stats name with nothing after its last separator names a folder, not a
// display file: the run stops at the ASCII file (that it writes neither is
// the end-to-end case's to show).
TEST(Program, AStatsNameWithoutANamePartWritesNoDisplayFile) {
  // Both kinds of slash count as separators, and an empty name leaves the display directory itself
  // as the last separator.
  for (const char* statsName : {"", "sub\\", "sub/"}) {
    MemoryFileSystem files;
    files.files["OrbStats.CFG"] =
        std::string("C:\\BBS\r\nJoe\r\nOrb\r\n") + statsName + "\r\nY\r\n";
    // An empty log is enough: it opens and scans without calls, so the run gets as far as creating
    // the display file. The flag is Y, yet the message names ".bbs" because the ASCII file comes
    // first.
    files.files["C:\\BBS\\mwork\\callers.log"] = "";
    testing::MemoryConsole console("", false);
    EXPECT_FAILS_WITH(runOrbStats("r", console.console, files, 1), kPathNotFound,
                      std::string("Runtime error 003 at create C:\\BBS\\display\\") + statsName +
                          ".bbs: path not found.");
  }
}

// A host that learns of Ctrl-C only when it asks, the key pressed while the
// log's third piece is read: the run ends there with 255 and "^C", before
// the date range and any display file.
class BreakKeyAtLook : public testing::MemoryConsoleDevice {
 public:
  explicit BreakKeyAtLook(int look)
      : MemoryConsoleDevice("", false, ScreenCharset::kCp437), look_(look) {}
  bool breakKeyPressed() override { return --look_ == 0; }

 private:
  int look_;
};

TEST(Program, ABreakKeyAskedForEndsTheScanBetweenItsBuffers) {
  MemoryFileSystem files = bbsWith("Y");
  std::string log;
  for (int call = 0; call < 50; ++call) log += "*\r\n     01/02/99 13:45  9600    1 Joe\r\n";
  files.files["C:\\BBS\\mwork\\callers.log"] = log;
  files.readPiece = 64;
  BreakKeyAtLook device(3);
  Console console;
  openConsole(console, device);
  EXPECT_EXIT(runOrbStats("r", console, files, 1), ::testing::ExitedWithCode(255), "\\^C");
}

// A disk that holds the ANSI file short though it took every write: the run
// ends at its read back, before either bulletin moves.
TEST(Program, ADisplayFileTheDiskHoldsShortEndsTheRunWith101) {
  MemoryFileSystem files = bbsWith("Y");
  files.storesShort["C:\\BBS\\display\\MyStats.ans"] = 100;
  testing::MemoryConsole console("", false);
  EXPECT_FAILS_WITH(runOrbStats("r", console.console, files, 1), kDiskWriteError,
                    "Runtime error 101 at write C:\\BBS\\display\\MyStats.ans: disk write error.");
}

// A drive that tells its free space: both display files must fit in whole
// units of it before either is written (here 2 each: 2,454 and 3,919 bytes).
TEST(Program, ADriveWithoutRoomForBothDisplayFilesEndsTheRunWith101) {
  const struct {
    const char* flag;
    std::uint32_t freeUnits;
    bool room;
  } cases[] = {{"Y", 3, false}, {"Y", 4, true}, {"N", 1, false}, {"N", 2, true}};
  for (const auto& k : cases) {
    MemoryFileSystem files = bbsWith(k.flag);
    files.freeSpace = FreeSpace{k.freeUnits, 2048};
    testing::MemoryConsole console("", false);
    if (k.room) {
      runOrbStats("r", console.console, files, 1);
      EXPECT_TRUE(files.files.contains("C:\\BBS\\display\\MyStats.bbs")) << k.flag << k.freeUnits;
      continue;
    }
    EXPECT_FAILS_WITH(
        runOrbStats("r", console.console, files, 1), kDiskWriteError,
        "Runtime error 101 at write C:\\BBS\\display\\MyStats.bbs: disk write error.");
  }
}

// A bulletin that the BBS keeps open past the wait: 5, and the report says why.
TEST(Program, ABulletinInUseForGoodIsNamedInWords) {
  MemoryFileSystem files = bbsWith("Y");
  files.files["C:\\BBS\\display\\MyStats.bbs"] = "old";
  files.files["C:\\BBS\\display\\MyStats.ans"] = "old";
  files.heldOpen["C:\\BBS\\display\\MyStats.ans"] = MemoryFileSystem::kHeldForGood;
  testing::MemoryConsole console("", false);
  EXPECT_FAILS_WITH(
      runOrbStats("r", console.console, files, 1), kAccessDenied,
      "Runtime error 005 at close C:\\BBS\\display\\MyStats.ans: in use by another program.");
}

// The scan takes a thread for every CPU the process may run on, up to 32.
TEST(Program, ScanThreadsFollowTheCpusUpToThirtyTwo) {
  // Zero processors still gives one thread, and 256 is held to 32; counts in between pass through
  // unchanged.
  const int cases[][2] = {{0, 1}, {1, 1}, {2, 2}, {15, 15}, {32, 32}, {256, 32}};
  for (const auto& [processors, threads] : cases) {
    EXPECT_EQ(scanThreadsFor(processors), threads) << processors << " CPUs";
  }
}

}  // namespace
}  // namespace orb
