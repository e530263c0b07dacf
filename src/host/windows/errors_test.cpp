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
      {ERROR_INVALID_HANDLE, 6},        // past the DOS codes, a number passes through
      {ERROR_INVALID_NAME, 3},          // a character the host cannot take: as a NUL is
      {ERROR_FILENAME_EXCED_RANGE, 3},  // too long: as on POSIX
  };
  for (const Case& c : cases) {
    for (IoDirection direction : {IoDirection::kRead, IoDirection::kWrite}) {
      EXPECT_EQ(failureCodeForHostError(static_cast<int>(c.error), direction, "x"), c.code)
          << c.error;
    }
  }
}

// A file another program has open refuses with 5, and the step that met it
// says in use, to be tried again; a file the user may not write is no such step.
TEST(WindowsErrors, ASharingOrLockViolationIsAFileInUse) {
  for (const DWORD error : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION}) {
    const StepFailure failed =
        stepFailureFromHostError(static_cast<int>(error), "C:\\BBS\\MyStats.bbs", "close", "x");
    EXPECT_EQ(failed.code, 5) << error;
    EXPECT_TRUE(failed.inUse) << error;
    EXPECT_EQ(failed.name, "C:\\BBS\\MyStats.bbs") << error;
  }
  EXPECT_FALSE(stepFailureFromHostError(ERROR_ACCESS_DENIED, "C:\\x", "close", "x").inUse);
}

// A name the file system cannot hold, a line end in it say, names no path,
// whether its directory is there or not.
TEST(WindowsErrors, AnInvalidNameIsAMissingPath) {
  EXPECT_EQ(failureCodeForHostError(ERROR_INVALID_NAME, IoDirection::kRead, "C:\\x\n"), 3);
  EXPECT_EQ(failureCodeForHostError(ERROR_INVALID_NAME, IoDirection::kRead,
                                    "C:\\no such\ndirectory\\mwork\\callers.log"),
            3);
}

// The report names a file as a SysOp types it: no long-name prefix, and in
// code page 437 like the rest of the report.
TEST(WindowsErrors, AReportedNameIsTheWindowsNameInCodePage437) {
  EXPECT_EQ(reportedHostPath("C:\\TRIBBS\\mwork"), "C:\\TRIBBS\\mwork");
  EXPECT_EQ(reportedHostPath("\\\\?\\C:\\B\xc3\x87S"), "C:\\B\x80S");
  EXPECT_EQ(reportedHostPath("\\\\?\\UNC\\server\\bbs"), "\\\\server\\bbs");
}

}  // namespace
}  // namespace orb
