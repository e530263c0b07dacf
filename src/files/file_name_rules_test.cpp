/*
 * Table tests for two checks on file names: noHostTakes, which answers yes or no, and
 * whyDosCannotHold, which answers with a reason or an empty text.
 */
#include "files/file_name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace orb {
namespace {

TEST(NoHostTakes, ANulOrAPartLongerThan255) {
  // The limit counts for each part between separators, not for the whole name: two parts of 255
  // pass in a name of 514 characters, while one more S in a part is refused.
  const std::string longest(255, 'S');
  const struct {
    // Holds the NUL that a plain C string would end at, so those cases pass their length, 12 with
    // the NUL counted.
    std::string name;
    bool refused;
  } cases[] = {
      {"C:\\TRIBBS\\display\\MyStats.bbs", false},
      {std::string("My\0Stats.bbs", 12), true},
      {std::string("\0", 1), true},
      {"C:\\" + longest + "\\x", false},
      {"C:\\" + longest + "S\\x", true},
      {"C:/" + longest + "/" + longest, false},
      {longest + "S", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(noHostTakes(c.name), c.refused) << c.name.size();
}

// Device names count in either letter case, with or without an extension, and right after a
// drive's colon.
TEST(WhyDosCannotHold, ASecondExtensionOrADeviceName) {
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"C:\\TRIBBS\\display\\MyStats.bbs", ""},
      {"C:\\TRIBBS\\display\\MyStatistics.bbs", ""},  // DOS cuts it to 8, as the BBS does
      {"C:\\TRIBBS\\display\\BULLET8.TXT.bbs", "a DOS name has one extension"},
      {"C:\\TRI.BBS\\display\\Bullet8.ans", ""},  // only the file's own name
      {"display/a.b.ans", "a DOS name has one extension"},
      {"C:\\TRIBBS\\display\\CON.bbs", "the name of a DOS device"},
      {"C:\\TRIBBS\\display\\lpt1.ans", "the name of a DOS device"},
      {"C:nul.bbs", "the name of a DOS device"},
      {"Com4.bbs", "the name of a DOS device"},
      {"prn", "the name of a DOS device"},
      {"AUX.bbs", "the name of a DOS device"},
      {"COM5.bbs", ""},
      {"LPT4.bbs", ""},
      {"CONSOLE.bbs", ""},
      {"C:\\CON\\MyStats.bbs", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(whyDosCannotHold(c.name), c.why) << c.name;
}

}  // namespace
}  // namespace orb
