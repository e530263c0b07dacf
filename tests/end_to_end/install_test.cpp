// The program as a packager installs it.

#include <gtest/gtest.h>

#include "bbs_directory.h"

namespace orb::end_to_end {
namespace {

// As a packager runs it: `make install DESTDIR=... PREFIX=/usr` in the source
// folder, DESTDIR given on the command line or in the environment.
TEST(Install, PutsTheProgramAndItsManualPageUnderDestdirAndPrefix) {
  for (const bool inEnvironment : {false, true}) {
    SCOPED_TRACE(inEnvironment ? "DESTDIR in the environment" : "DESTDIR on the command line");
    const std::string destination = testing::makeScratchDirectory();
    ProgramOptions install;
    install.binary = "make";
    install.arguments = {"-s",
                         "-C",
                         ORBSTATS_SOURCE_DIR,
                         "install",
                         std::string("BUILD=") + ORBSTATS_BUILD_DIR,
                         "PREFIX=/usr"};
    // The outer make's job server is not open in here.
    install.environment = {"MAKEFLAGS=", "MFLAGS="};
    (inEnvironment ? install.environment : install.arguments).push_back("DESTDIR=" + destination);
    const ProgramRun installed = testing::runProgram(install);
    ASSERT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_EQ(listDirectory(destination), std::vector<std::string>{"usr"});
    EXPECT_TRUE(fileExists(destination + "/usr/share/man/man1/OrbStats.1.gz"));
    EXPECT_TRUE(fileExists(destination + "/usr/share/doc/orbstats/copyright"));

    ProgramOptions usage;
    usage.binary = destination + "/usr/bin/OrbStats";
    usage.wrapped = true;
    usage.directory = destination;
    const ProgramRun result = testing::runProgram(usage);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Thanks for using Orb SysOp Stats!!!!"), std::string::npos);
    testing::removeTree(destination);
  }
}

}  // namespace
}  // namespace orb::end_to_end
