#pragma once
// The built program, run as a SysOp runs it: a BBS directory, OrbStats.CFG,
// `OrbStats r`, the files it leaves behind and its exit code. What every host
// shows alike is in cases.txt, run on each; the tests here need what only
// POSIX shows: permissions and owners for a user the system checks, umasks,
// signals, resource limits, /proc, terminals, names with a NUL.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "program_runner.h"

namespace orb::end_to_end {

using testing::fileExists;
using testing::listDirectory;
using testing::ProgramOptions;
using testing::ProgramRun;
using testing::readFile;
using testing::writeFile;

inline const std::string kLog =
    "*\r\n     01/02/99 13:45  9600    1  Joe Caller\r\n"
    "    Downloaded FILE.ZIP\r\n"
    "*\r\n     01/03/99 08:10  2400    2  Ann Other\r\n"
    "    Lost carrier\r\n";

// The dialog's six answers, as typed into a pipe.
inline const std::string kAnswers = "C:\\TRIBBS\nJoe Sysop\nThe Orb BBS\ny\nBullet8\ny\n";

inline bool runningAsRoot() {
  return ::geteuid() == 0;
}

// The name of a case in a table, for a parametrised test: its letters and digits.
inline std::string caseName(const std::string& what) {
  std::string name;
  bool upper = true;
  for (const char c : what) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    } else {
      upper = true;
    }
  }
  return name;
}

// `text` with its first "BBS" standing for the BBS directory `bbs`.
inline std::string withBbs(std::string text, const std::string& bbs) {
  const std::size_t at = text.find("BBS");
  if (at != std::string::npos) text.replace(at, 3, bbs);
  return text;
}

class BbsDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testing::makeScratchDirectory();
    ::mkdir(bbs().c_str(), 0777);
    ::mkdir((bbs() + "/mwork").c_str(), 0777);
    ::mkdir(display().c_str(), 0777);
    ::chmod(display().c_str(), 0777);
    writeFile(bbs() + "/mwork/callers.log", kLog);
    configure("Y");
  }
  void TearDown() override {
    ::chmod(display().c_str(), 0777);
    testing::removeTree(root_);
    if (!programCopy_.empty()) testing::removeTree(programCopy_);
    programCopy_.clear();
  }

  std::string bbs() const { return root_ + "/bbs"; }
  std::string display() const { return bbs() + "/display"; }
  std::string config() const { return root_ + "/OrbStats.CFG"; }
  std::string bbsFile() const { return display() + "/MyStats.bbs"; }
  std::string ansFile() const { return display() + "/MyStats.ans"; }

  void configure(const std::string& ansiFlag) {
    writeFile(config(), testing::defaultConfiguration(bbs(), "MyStats", ansiFlag));
  }

  ProgramRun run(std::vector<std::string> arguments, std::string input = "",
                 std::function<void()> inChild = {}) {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.input = std::move(input);
    options.inChild = std::move(inChild);
    return testing::runProgram(options);
  }

  // Permission failures only show for a user the system checks; root is not
  // one. That user runs a copy of the program in a scratch folder it can reach.
  ProgramRun runUnprivileged(std::vector<std::string> arguments, std::string input = "") {
    ProgramOptions options;
    options.directory = root_;
    options.arguments = std::move(arguments);
    options.input = std::move(input);
    options.inChild = testing::becomeUnprivileged;
    if (testing::dropsToUnprivileged()) {
      options.binary = testing::copyProgramFor(programCopy());
      options.wrapped = true;
    }
    return testing::runProgram(options);
  }
  std::string programCopy() {
    if (programCopy_.empty()) programCopy_ = testing::makeScratchDirectory();
    return programCopy_;
  }

  // No temporary file is ever left behind.
  void expectNoTemporaryFiles() {
    for (const std::string& dir : {root_, display()}) {
      for (const std::string& name : listDirectory(dir)) {
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << dir << "/" << name;
      }
    }
  }

  std::string root_;
  std::string programCopy_;
};

}  // namespace orb::end_to_end
