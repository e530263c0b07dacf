#pragma once
// A scratch BBS for runs of the built program with faults put in its way: a
// callers log, OrbStats.CFG and both display files from an earlier run, so
// that every run can be checked to leave the old pair or a whole new one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace orb::testing {

inline const std::string kOldBulletin = "the old bulletin\r\n";
inline const std::string kOldAnsi = "the old ANSI bulletin\r\n";

class FaultBbs : public ::testing::Test {
 protected:
  // The folders in other letter case than the program's names, so that every
  // name is found through a listing of its folder.
  void SetUp() override {
    root_ = makeScratchDirectory();
    ::mkdir(bbs().c_str(), 0777);
    ::mkdir((bbs() + "/MWORK").c_str(), 0777);
    ::mkdir(display().c_str(), 0777);
    ::chmod(display().c_str(), 0777);
    writeLog(
        "*\r\n     01/02/99 13:45  9600    1  Joe Caller\r\n    Downloaded FILE.ZIP\r\n"
        "*\r\n     01/03/99 08:10  2400    2  Ann Other\r\n    Lost carrier\r\n");
    writeFile(root_ + "/OrbStats.CFG", testing::defaultConfiguration(bbs()));
    putOldFiles();
  }
  void TearDown() override { removeTree(root_); }

  std::string bbs() const { return root_ + "/bbs"; }
  std::string display() const { return bbs() + "/Display"; }
  std::string logPath() const { return bbs() + "/MWORK/CALLERS.LOG"; }
  std::string bbsFile() const { return display() + "/MyStats.bbs"; }
  std::string ansFile() const { return display() + "/MyStats.ans"; }
  void writeLog(const std::string& bytes) { writeFile(logPath(), bytes); }
  void putOldFiles() {
    writeFile(bbsFile(), kOldBulletin);
    writeFile(ansFile(), kOldAnsi);
  }

  ProgramRun run(const std::string& binary, std::vector<std::string> arguments,
                 std::function<void()> inChild = {}) {
    ProgramOptions options;
    options.directory = root_;
    options.binary = binary;
    options.arguments = std::move(arguments);
    options.inChild = std::move(inChild);
    // LeakSanitizer cannot run under ptrace, as a sanitized build's program
    // under strace is, nor start the thread it needs under a process limit.
    if (binary == "strace" || noLeakCheck_) options.environment = {"ASAN_OPTIONS=detect_leaks=0"};
    return runProgram(options);
  }

  // Temporary files, the program's or a second name it gave an old file.
  std::vector<std::string> leftBehind() const {
    std::vector<std::string> found;
    for (const std::string& dir : {root_, display()}) {
      for (const std::string& name : listDirectory(dir)) {
        if (name.find(".tmp") == std::string::npos) continue;
        std::string path = dir;
        path += '/';
        path += name;
        found.push_back(std::move(path));
      }
    }
    return found;
  }
  bool oldPairStays() const {
    return readFile(bbsFile()) == kOldBulletin && readFile(ansFile()) == kOldAnsi;
  }

  std::string root_;
  bool noLeakCheck_ = false;
};

}  // namespace orb::testing
