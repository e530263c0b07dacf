/*
 * Checks roomFor at the edges of its rounding: sizes that fill the free units exactly, one byte
 * beyond, empty files and a unit size of zero.
 */
#include "files/free_space.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace orb {
namespace {

TEST(RoomFor, EachFileTakesWholeUnits) {
  const struct {
    const char* what;
    FreeSpace space;
    // Rounded one by one: 4000 and 9000 bytes need two units of 32768, though their sum would fit
    // in one.
    std::vector<std::uint64_t> sizes;
    bool room;
  } cases[] = {
      {"both fit exactly", {3, 512}, {1024, 512}, true},
      {"a byte more takes a unit more", {3, 512}, {1025, 512}, false},
      {"a file of no bytes takes none", {1, 512}, {0, 512}, true},
      {"a full drive", {0, 512}, {1, 1}, false},
      {"a full drive, nothing to write", {0, 512}, {0, 0}, true},
      {"large units", {2, 32768}, {4000, 9000}, true},
      {"no unit size told", {100, 0}, {1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(roomFor(c.space, c.sizes), c.room) << c.what;
}

}  // namespace
}  // namespace orb
