#include "files/file_name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace orb {
namespace {

TEST(NoHostTakes, ANulOrAPartLongerThan255) {
  const std::string longest(255, 'S');
  const struct {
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

}  // namespace
}  // namespace orb
