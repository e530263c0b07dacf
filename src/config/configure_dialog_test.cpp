/*
 * Runs the whole dialog on typed input held in memory and compares the file and the screen byte
 * for byte. The cases pair typed lines with the expected OrbStats.CFG and the prompts in the order
 * shown, which depends on the answer to the bulletin question. A last test ends the input early
 * and looks at the earlier file.
 */
#include "config/configure_dialog.h"

#include <gtest/gtest.h>

#include "config/stats_config.h"
#include "failure/failure.h"
#include "memory_file_system.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;

// What is typed does not appear in shown(), so the next prompt follows straight after the arrow of
// the one before.
constexpr const char* kPrompt1 =
    "Please enter the location of your BBS program files (ie C:\\TRIBBS) \r\n--> ";
constexpr const char* kPrompt2 = "Please enter the SysOp`s name.\r\n--> ";
constexpr const char* kPrompt3 = "Please enter the BBS`s name.\r\n--> ";
constexpr const char* kPromptBulletinQuestion =
    "Do you wish to create the Stats file as a Bulletin? (Y/N) \r\n--> ";
constexpr const char* kPromptBulletinName = "Please enter the bulletin name. (ie Bullet8) \r\n--> ";
constexpr const char* kPromptStatsName =
    "Please enter the name of the Stats file. (ie MyStats)\r\n--> ";
constexpr const char* kPromptAnsi = "Do you wish to create both ANSI and ASCII files?\r\n--> ";

// The lines in typed end with LF alone, as raw input may; those in file end with CR LF, as the
// writer ends them.
struct DialogCase {
  const char* name;
  std::string typed;
  std::string file;
  std::string screen;
};

TEST(ConfigureDialog, WritesTheFiveLines) {
  // These four are asked in every case; an answer starting with Y or y then adds the bulletin name
  // and the ANSI question, any other the stats name only.
  const std::string head = std::string(kPrompt1) + kPrompt2 + kPrompt3 + kPromptBulletinQuestion;
  const DialogCase cases[] = {
      {"bulletin, both files", "C:\\TRIBBS\nJoe Sysop\nOrb BBS\ny\nBullet8\nyes please\n",
       "C:\\TRIBBS\r\nJoe Sysop\r\nOrb BBS\r\nBullet8\r\nY\r\n",
       head + kPromptBulletinName + kPromptAnsi},
      {"bulletin, ASCII only", "p\ns\nb\nY\nname\nn\n", "p\r\ns\r\nb\r\nname\r\nN\r\n",
       head + kPromptBulletinName + kPromptAnsi},
      {"stats file: no ANSI question", "p\ns\nb\nnope\nMyStats\n",
       "p\r\ns\r\nb\r\nMyStats\r\nN\r\n", head + kPromptStatsName},
      {"other answers are stored upper-cased", "p\ns\nb\nq\nMyStats\n",
       "p\r\ns\r\nb\r\nMyStats\r\nQ\r\n", head + kPromptStatsName},
      {"a leading blank counts as the answer", "p\ns\nb\n y\nMyStats\n",
       "p\r\ns\r\nb\r\nMyStats\r\n \r\n", head + kPromptStatsName},
      {"blanks and case of text answers kept", "  C:\\BBS\\ \n\n My Board \ny\nb\nY\n",
       "  C:\\BBS\\ \r\n\r\n My Board \r\nb\r\nY\r\n", head + kPromptBulletinName + kPromptAnsi},
      // Enter alone gives CR, and its skipLine swallows one more line.
      {"an empty one-character answer", "p\ns\nb\n\nswallowed\nMyStats\n",
       "p\r\ns\r\nb\r\nMyStats\r\n\r\r\n", head + kPromptStatsName},
  };
  for (const DialogCase& c : cases) {
    testing::MemoryConsole console(c.typed);
    MemoryFileSystem files;
    runConfigureDialog(console.console, files);
    EXPECT_EQ(files.files["OrbStats.CFG"], c.file) << c.name;
    EXPECT_EQ(console.shown(), c.screen) << c.name;
  }
}

TEST(ConfigureDialog, InputEndingEarlyLeavesTheOldFile) {
  // The input ends where the bulletin name is due: three lines have gone to the new file by then,
  // and it is not yet closed.
  testing::MemoryConsole console("p\ns\nb\ny\n");
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = "old\r\n";
  EXPECT_FAILS_WITH(runConfigureDialog(console.console, files), kReadError,
                    "Runtime error 100 at read keyboard: disk read error.");
  EXPECT_EQ(files.files["OrbStats.CFG"], "old\r\n");
}

}  // namespace
}  // namespace orb
