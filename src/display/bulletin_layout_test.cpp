/*
 * Checks the screen in two ways: byte for byte against stored files for two fixed inputs, and by
 * size and colour count for 300 generated ones. The generated rounds also compare the two kinds of
 * file, since the ANSI one without its colours must be the ASCII one plus a line end. The helpers
 * at the top build the inputs and read the stored files.
 */
#include "display/bulletin_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "display_helpers.h"

namespace orb {
namespace {

using testing::countColourSequences;
using testing::kAnsiColourSequences;
using testing::kAnsiExtraBytes;
using testing::kAsciiBytesBesideTitles;
using testing::screenOf;
using testing::withoutColourSequences;

// Values differ within each array, hours running from 100 up and nodes in steps of 11, so a wrong
// index in the layout tables changes the screen.
CallStats smallStats() {
  CallStats s;
  s.firstDate = DateText("01/02/99");
  s.lastDate = DateText("12/30/99");
  for (int n = 1; n <= kNodes; ++n) s.nodeCalls[n] = static_cast<Counter>(n) * 11;
  for (int b = 0; b < kBaudCodes; ++b) s.baudCalls[b] = static_cast<Counter>(b) + 10;
  for (int h = 0; h < kHours; ++h) s.hourCalls[h] = static_cast<Counter>(h) + 100;
  s.totalCalls = 321;
  Counter next = 1;
  for (const NamedCounter& event : kEventCounters) s.*event.field = next++;
  return s;
}

StatsConfig smallConfig() {
  StatsConfig c;
  c.bbsName = LongText("The Orb BBS");
  c.sysopName = LongText("Joe Sysop");
  c.statsName = LongText("MyStats");
  return c;
}

// Includes counts too wide for their columns, such as 1000 in a field of three and 100000 in a
// field of five, up to the largest 64-bit value.
CallStats wideStats() {
  CallStats s = smallStats();
  s.firstDate = DateText("12/31/99");
  s.lastDate = DateText("00/00/00");
  s.nodeCalls[1] = 12345;
  s.nodeCalls[2] = 100000;
  s.totalCalls = 65536;
  s.baudCalls[5] = 32768;
  s.hourCalls[0] = 1000;
  s.hourCalls[23] = 32768;
  s.hourCalls[7] = 5;
  s.sysopPaged = 4321;
  s.newUsers = 18446744073709551615u;
  s.messagesEntered = 9999;
  return s;
}

// The other extreme for titles: an empty board name and a SysOp name of 255 letters.
StatsConfig wideConfig() {
  StatsConfig c;
  std::string name;
  for (int i = 0; i < 255; ++i) name += static_cast<char>('A' + i % 26);
  c.sysopName = LongText(name);
  return c;
}

// With ORB_WRITE_GOLDEN set, `actual` is stored first and then read back, so the comparison
// passes. A file that can't be opened reads as empty and fails it.
std::string golden(const std::string& name, const std::string& actual) {
  const std::string path = std::string(ORBSTATS_SOURCE_DIR) + "/tests/golden/" + name;
  // NOLINTNEXTLINE(concurrency-mt-unsafe): the tests leave the environment alone
  if (std::getenv("ORB_WRITE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << actual;
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Measured on the finished screen, leading blanks included, so the expected size needs no second
// copy of the centring rule.
std::size_t titleLengths(const std::string& ascii) {
  std::size_t total = 0, start = 0;
  for (int line = 0; line < 3; ++line) {
    const std::size_t end = ascii.find("\r\n", start);
    total += end - start;
    start = end + 2;
  }
  return total;
}

TEST(BulletinLayout, MatchesTheGoldenFiles) {
  struct Case {
    const char* name;
    CallStats stats;
    StatsConfig config;
  } cases[] = {{"small", smallStats(), smallConfig()}, {"wide", wideStats(), wideConfig()}};
  for (const Case& c : cases) {
    const std::string ascii = screenOf(c.stats, c.config, DisplayKind::kAscii);
    const std::string ansi = screenOf(c.stats, c.config, DisplayKind::kAnsi);
    EXPECT_EQ(ascii, golden(std::string(c.name) + ".bbs", ascii)) << c.name;
    EXPECT_EQ(ansi, golden(std::string(c.name) + ".ans", ansi)) << c.name;
  }
}

TEST(BulletinLayout, SizesAndTheAnsiTwinHoldForManyInputs) {
  // A fixed seed makes every run use the same inputs.
  std::uint32_t seed = 7;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped; values
    // stay below 2^24.
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    CallStats stats = smallStats();
    // Even rounds keep hours to three digits and the total to five; odd rounds may exceed both.
    const bool countsFit = round % 2 == 0;
    for (Counter& h : stats.hourCalls) h = countsFit ? next() % 1000 : next();
    stats.totalCalls = countsFit ? next() % 100000 : next();
    StatsConfig config;
    config.bbsName = LongText(std::string(next() % 300, 'b'));
    config.sysopName = LongText(std::string(next() % 300, 's'));
    stats.firstDate = DateText(std::string(next() % 9, '1'));

    const std::string ascii = screenOf(stats, config, DisplayKind::kAscii);
    const std::string ansi = screenOf(stats, config, DisplayKind::kAnsi);
    // A count wider than its field can lengthen its line, so the fixed size is expected only when
    // the counts fit.
    if (countsFit) {
      EXPECT_EQ(ascii.size(), kAsciiBytesBesideTitles + titleLengths(ascii));
    }
    // Holds in odd rounds too, because the colours don't depend on the values.
    EXPECT_EQ(ansi.size(), ascii.size() + kAnsiExtraBytes);
    EXPECT_EQ(countColourSequences(ansi), kAnsiColourSequences);
    EXPECT_EQ(withoutColourSequences(ansi), ascii + "\r\n");
  }
}

TEST(BulletinLayout, CentresTitles) {
  EXPECT_EQ(centreWidth(0), 40);
  EXPECT_EQ(centreWidth(14), 47);  // 33 blanks
  EXPECT_EQ(centreWidth(17), 49);  // 32 blanks
  EXPECT_EQ(centreWidth(10), 45);  // "SysOp(s): " after 35 blanks
}

}  // namespace
}  // namespace orb
