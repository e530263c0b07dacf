#include "host/errors.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orb {
namespace {

TEST(WindowsErrors, MapOntoFailureCodes) {
  const struct Case {
    DWORD error;
    int code;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},
      {ERROR_PATH_NOT_FOUND, 3},
      {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},
      {ERROR_SHARING_VIOLATION, 5},  // a BBS node has the file open
      {ERROR_LOCK_VIOLATION, 5},
      {ERROR_HANDLE_DISK_FULL, 101},
      {ERROR_DISK_FULL, 101},
      {ERROR_WRITE_PROTECT, 150},
      {ERROR_NOT_READY, 152},
      {ERROR_CRC, 154},
      {ERROR_WRITE_FAULT, 160},
      {ERROR_READ_FAULT, 161},
      {ERROR_GEN_FAILURE, 162},
      {ERROR_INVALID_HANDLE, 6},  // past the DOS codes, a number passes through
      {ERROR_INVALID_NAME, 2},    // in the current directory, which is there
      {ERROR_FILENAME_EXCED_RANGE, 206},
  };
  for (const Case& c : cases) {
    for (IoDirection direction : {IoDirection::kRead, IoDirection::kWrite}) {
      EXPECT_EQ(failureCodeForHostError(static_cast<int>(c.error), direction, "x"), c.code)
          << c.error;
    }
  }
}

// A name the file system cannot hold, a line end in it say, names no file:
// 2 or 3 by its directory, as on POSIX.
TEST(WindowsErrors, AnInvalidNameIsAMissingFileOrPath) {
  EXPECT_EQ(failureCodeForHostError(ERROR_INVALID_NAME, IoDirection::kRead, "C:\\x\n"), 2);
  EXPECT_EQ(failureCodeForHostError(ERROR_INVALID_NAME, IoDirection::kRead,
                                    "C:\\no such\ndirectory\\mwork\\callers.log"),
            3);
}

}  // namespace
}  // namespace orb
