/*
 * Checks how the lines of OrbStats.CFG become a StatsConfig and how the log's name is built from
 * the first of them. The tests put the file's bytes into a memory file system, load it and compare
 * the fields; two go on to open the log under the built name, so loader, name and reader are tried
 * together.
 */
#include "config/config_loader.h"

#include <gtest/gtest.h>

#include "failure/failure.h"
#include "memory_file_system.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;

TEST(LoadConfig, ReadsFiveLinesThatNameTheCallersLog) {
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = "C:\\BBS\r\nJoe\r\nOrb\r\nMyStats\r\nY\r\n";
  // The key is spelled out whole, so reading 'l' at the end proves that callersLogName joins path
  // and suffix to exactly this name.
  files.files["C:\\BBS\\mwork\\callers.log"] = "log";
  const StatsConfig config = loadConfig(files);
  EXPECT_EQ(config.bbsPath.view(), "C:\\BBS");
  EXPECT_EQ(config.sysopName.view(), "Joe");
  EXPECT_EQ(config.bbsName.view(), "Orb");
  EXPECT_EQ(config.statsName.view(), "MyStats");
  EXPECT_EQ(config.ansiFlag.view(), "Y");
  TextReader log;
  log.openForReading(files, callersLogName(config));
  EXPECT_EQ(log.readChar(), 'l');
}

// As an editor of another system saves it; an LF inside a line of a CR LF
// file stays part of its value.
TEST(LoadConfig, LinesEndedByLfAloneReadAsWithCrLf) {
  MemoryFileSystem files;
  // The blank fifth line is the flag, so the Y on the sixth is not taken.
  files.files["OrbStats.CFG"] = "C:\\BBS\nJoe\nOrb\r\nMyStats\n\nY";
  const StatsConfig lf = loadConfig(files);
  EXPECT_EQ(lf.bbsPath.view(), "C:\\BBS");
  EXPECT_EQ(lf.sysopName.view(), "Joe");
  EXPECT_EQ(lf.bbsName.view(), "Orb");
  EXPECT_EQ(lf.statsName.view(), "MyStats");
  EXPECT_EQ(lf.ansiFlag.view(), "");
  files.files["OrbStats.CFG"] = "C:\\BBS\r\nJoe\nSmith\r\nOrb\r\nMyStats\r\nY\r\n";
  EXPECT_EQ(loadConfig(files).sysopName.view(), "Joe\nSmith");
}

TEST(LoadConfig, ShortFileLongLinesAndEmptyPath) {
  MemoryFileSystem files;
  // A LongText holds 255 of the 300 characters; the other 45 go with their line, so the third
  // field still starts at BBS.
  files.files["OrbStats.CFG"] = "\r\n" + std::string(300, 's') + "\r\nBBS";
  const StatsConfig config = loadConfig(files);
  EXPECT_EQ(config.bbsPath.view(), "");
  EXPECT_EQ(config.sysopName.view(), std::string(255, 's'));
  EXPECT_EQ(config.bbsName.view(), "BBS");
  EXPECT_EQ(config.statsName.view(), "");
  EXPECT_EQ(config.ansiFlag.view(), "");
  EXPECT_EQ(callersLogName(config).view(), "\\mwork\\callers.log");
}

TEST(LoadConfig, MissingFilesFailWithCode2) {
  MemoryFileSystem files;
  EXPECT_FAILS_WITH(loadConfig(files), kFileNotFound,
                    "Runtime error 002 at open OrbStats.CFG: file not found.");
  // Loading looks at the configuration alone: a log that does not exist comes to light only when
  // it is opened.
  files.files["OrbStats.CFG"] = "C:\\NONE\r\n";
  const StatsConfig config = loadConfig(files);
  TextReader log;
  EXPECT_FAILS_WITH(log.openForReading(files, callersLogName(config)), kFileNotFound,
                    "Runtime error 002 at open C:\\NONE\\mwork\\callers.log: file not found.");
}

}  // namespace
}  // namespace orb
