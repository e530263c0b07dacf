#include "textio/failure.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "textio/host_errors.h"

namespace orb {
namespace {

TEST(Failure, ReportHasThreeDigitsAndCrLf) {
  EXPECT_EQ(failureReport({2, "open OrbStats.CFG"}), "Runtime error 002 at open OrbStats.CFG.\r\n");
  EXPECT_EQ(failureReport({161, "read x"}), "Runtime error 161 at read x.\r\n");
}

TEST(Failure, ControlCharactersOfANameAreShownAsQuestionMarks) {
  try {
    fail(3, "open",
         "C:\\BBS\x1b[2J\r\n\x9b"
         "1\\display");
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.location, "open C:\\BBS?[2J???1\\display");
  }
}

TEST(HostErrors, MapOntoFailureCodes) {
  char pattern[] = "/tmp/orbstats-errors-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  struct Case {
    int error;
    IoDirection direction;
    std::string path;
    int code;
  } cases[] = {
      {ENOENT, IoDirection::kRead, dir + "/missing.log", 2},
      {ENOENT, IoDirection::kRead, dir + "/nodir/missing.log", 3},
      {ENOENT, IoDirection::kRead, "missing-in-current-directory", 2},
      {ENOTDIR, IoDirection::kRead, dir + "/file/x", 3},
      {EMFILE, IoDirection::kRead, "x", 4},
      {ENFILE, IoDirection::kWrite, "x", 4},
      {EACCES, IoDirection::kWrite, "x", 5},
      {EISDIR, IoDirection::kWrite, "x", 5},
      {ENOSPC, IoDirection::kWrite, "x", 101},
      {EDQUOT, IoDirection::kWrite, "x", 101},
      {EROFS, IoDirection::kWrite, "x", 150},
      {EIO, IoDirection::kWrite, "x", 160},
      {EIO, IoDirection::kRead, "x", 161},
      {ENAMETOOLONG, IoDirection::kRead, "x", ENAMETOOLONG},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureCodeForErrno(c.error, c.direction, c.path), c.code)
        << c.error << " " << c.path;
  }
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace orb
