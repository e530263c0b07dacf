#include "config/config_loader.h"

#include <gtest/gtest.h>

#include "memory_file_system.h"
#include "textio/failure.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;

TEST(LoadConfig, ReadsFiveLinesThatNameTheCallersLog) {
  MemoryFileSystem files;
  files.files["OrbStats.CFG"] = "C:\\BBS\r\nJoe\r\nOrb\r\nMyStats\r\nY\r\n";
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

TEST(LoadConfig, ShortFileLongLinesAndEmptyPath) {
  MemoryFileSystem files;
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
  try {
    loadConfig(files);
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, kFileNotFound);
    EXPECT_EQ(f.location, "open OrbStats.CFG");
  }
  files.files["OrbStats.CFG"] = "C:\\NONE\r\n";
  const StatsConfig config = loadConfig(files);
  TextReader log;
  try {
    log.openForReading(files, callersLogName(config));
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.location, "open C:\\NONE\\mwork\\callers.log");
  }
}

}  // namespace
}  // namespace orb
