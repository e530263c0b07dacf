/*
 * Runs failureCodeOf over a table of host errors and checks two things for each: the code
 * returned, and how often the question about the parent directory was asked.
 */
#include "failure/failure_codes.h"

#include <gtest/gtest.h>

namespace orb {
namespace {

TEST(FailureCodes, OneTableForEveryHost) {
  const struct Case {
    HostError error;
    IoDirection direction;
    // What the callback answers. Some rows set it against the kind: kFileNotFound without a parent
    // still gives 2, and kPathNotFound with one still gives 3.
    bool parentExists;
    int code;
  } cases[] = {
      {{HostErrorKind::kNameNotFound}, IoDirection::kRead, true, 2},
      {{HostErrorKind::kNameNotFound}, IoDirection::kWrite, false, 3},
      {{HostErrorKind::kFileNotFound}, IoDirection::kRead, false, 2},
      {{HostErrorKind::kPathNotFound}, IoDirection::kRead, true, 3},
      {{HostErrorKind::kTooManyOpenFiles}, IoDirection::kRead, true, 4},
      {{HostErrorKind::kAccessDenied}, IoDirection::kWrite, true, 5},
      {{HostErrorKind::kDiskFull}, IoDirection::kWrite, true, 101},
      {{HostErrorKind::kWriteProtected}, IoDirection::kWrite, true, 150},
      {{HostErrorKind::kDeviceFault}, IoDirection::kWrite, true, 160},
      {{HostErrorKind::kDeviceFault}, IoDirection::kRead, true, 161},
      {{HostErrorKind::kDeviceError, 2}, IoDirection::kRead, true, 152},
      {{HostErrorKind::kOther, 36}, IoDirection::kRead, true, 36},
  };
  for (const Case& c : cases) {
    // Fresh for each case and counted by the callback, so that a needless question shows up even
    // when the code is right.
    int asked = 0;
    const int code = failureCodeOf(c.error, c.direction, [&] {
      ++asked;
      return c.parentExists;
    });
    EXPECT_EQ(code, c.code) << static_cast<int>(c.error.kind);
    // The file system is asked only where the kind leaves it open.
    EXPECT_EQ(asked, c.error.kind == HostErrorKind::kNameNotFound ? 1 : 0);
  }
}

}  // namespace
}  // namespace orb
