/*
 * Runs a table of errno values, directions and paths through failureCodeForHostError and compares
 * the codes that come back.
 */
#include "host/errors.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace orb {
namespace {

TEST(HostErrors, MapOntoFailureCodes) {
  char pattern[] = "/tmp/orbstats-errors-XXXXXX";
  // mkdtemp writes the name it chose into its argument, so the pattern must be a writable array.
  const std::string dir = ::mkdtemp(pattern);
  // The first two rows differ only in the path: with the parent directory there the code is 2,
  // without it 3. The direction matters for EIO, 160 for a write and 161 for a read.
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
      {ENAMETOOLONG, IoDirection::kRead, "x", 3},
  };
  for (const Case& c : cases) {
    // The rows share this one check, so the errno and the path are printed to tell which failed.
    EXPECT_EQ(failureCodeForHostError(c.error, c.direction, c.path), c.code)
        << c.error << " " << c.path;
  }
  ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace orb
