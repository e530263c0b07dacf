#include "files/link_rules.h"

#include <gtest/gtest.h>

namespace orb {
namespace {

TEST(LinkRules, OnlyALinkToAPlainFileOrNoneByTheRunOrRootIsWrittenThrough) {
  const struct {
    LinkChain chain;
    bool refused;
  } cases[] = {
      {{false, false, LinkEnd::kOther}, false},  // a device named as the file itself
      {{true, false, LinkEnd::kRegular}, false},
      {{true, false, LinkEnd::kMissing}, false},  // dangling: its target is created
      {{true, false, LinkEnd::kOther}, true},
      {{true, true, LinkEnd::kRegular}, true},
      {{true, true, LinkEnd::kMissing}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linkRefused(c.chain), c.refused)
        << c.chain.throughLink << c.chain.ownedByAnother << static_cast<int>(c.chain.end);
  }
}

}  // namespace
}  // namespace orb
