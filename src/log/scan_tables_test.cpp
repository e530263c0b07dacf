// The tables and masks the scan loop reads instead of running the rules,
// checked entry by entry against the rules, for every input they cover.

#include "log/scan_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "log/block_line_cursor.h"
#include "log/byte_masks.h"
#include "log/line_bitmaps.h"
#include "log/line_window_cursor.h"
#include "log/scan_records.h"
#include "test_util.h"

namespace orb {
namespace {

using scan::kBaudTable;
using scan::kEventTable;

TEST(EventTable, EveryEntryIsTheRuleOfItsColumns) {
  for (int column5 = 0; column5 < 256; ++column5) {
    for (int column7 = 0; column7 < 256; ++column7) {
      const char c5 = static_cast<char>(column5), c7 = static_cast<char>(column7);
      ASSERT_TRUE(kEventTable.of(c5, c7) == scan::eventOutcome(c5, c7))
          << "columns 5 and 7: " << column5 << ", " << column7;
    }
  }
}

// An event line counted from its columns counts as the rules' reads count
// the same line, for every column 5 and 7 and lines of every length around
// the columns the rules compare; or it is left to the rules.
TEST(EventTable, CountingByColumnsIsCountingByTheRules) {
  const std::string tails[] = {"",      "l",    "le",       "ler",    "lerX",    "x D",
                               "xxDoo", "xxDo", "xxDoor b", "  add",  "a b add", " add",
                               "  ad",  "a b",  "a b addd", "a  add", "ab add "};
  int byColumns = 0;
  for (int column5 = 0; column5 < 256; ++column5) {
    for (int column7 = 0; column7 < 256; ++column7) {
      if (column5 == '\r' || column7 == '\r' || column5 == 26 || column7 == 26) continue;
      for (const std::string& tail : tails) {
        std::string line = " x  ";
        line += static_cast<char>(column5);
        line += '/';
        line += static_cast<char>(column7);
        line += tail;
        const std::string log = line + "\r\n";
        CallStats fromColumns;
        const std::uint64_t spaces = byteMaskOfShort(log.data(), log.size(), ' ');
        if (!scan::countEventLineByColumns(
                log.data(), log.data() + line.size(), [spaces] { return spaces; }, fromColumns))
          continue;
        ++byColumns;
        TextReader reader;
        testing::openReaderAsStored(reader, log);
        CallStats byRules;
        scan::WorkingValues work;
        reader.readChar();
        scan::scanEventLine(reader, byRules, work);
        ASSERT_TRUE(fromColumns == byRules)
            << "columns 5 and 7: " << column5 << ", " << column7 << ", then \"" << tail << '"';
      }
    }
  }
  EXPECT_GT(byColumns, 256 * 256);
}

TEST(BaudTable, EveryEntryIsTheRuleOfItsCharacters) {
  struct Probe {
    char c;
    bool taken = false;
    char readChar() {
      taken = true;
      return c;
    }
  };
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      Probe probe{static_cast<char>(second)};
      int byRule = 7;
      scan::decodeBaudRule(static_cast<char>(first), probe, byRule);
      // NOLINTNEXTLINE(bugprone-signed-char-misuse): the table holds kKeep (-1) and codes 0 to 10
      const int code = kBaudTable.code[kBaudTable.row[first]][second];
      ASSERT_EQ(kBaudTable.readsSecond[first], probe.taken) << first;
      ASSERT_EQ(code == scan::BaudTable::kKeep ? 7 : code, byRule) << first << ", " << second;
    }
  }
}

TEST(HourStepTable, EveryEntryIsTheRuleOfItsCharacter) {
  for (int c = 0; c < 256; ++c)
    ASSERT_EQ(scan::kHourStepTable.step[c], scan::hourStepOf(static_cast<char>(c))) << c;
}

// Details lines of every length around the 64 bytes the window sees, well
// formed and damaged: read off the window's masks, a line reads as the
// reader reads it, or the window says it overran.
TEST(LineWindowCursor, ReadsADetailsLineAsTheReaderOrOverruns) {
  std::uint32_t state = 23;
  auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  int read = 0, overrun = 0;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes = "     01/02/99 13:45  14400    3  John Smith";
    bytes.resize(next(70));
    if (next(2) == 0) bytes += std::string(next(30), next(2) == 0 ? ' ' : 'x');
    for (int flips = static_cast<int>(next(5)); flips > 0 && !bytes.empty(); --flips)
      bytes[next(static_cast<std::uint32_t>(bytes.size()))] = " \r\n13x"[next(6)];
    bytes += "\r\n";
    while (bytes.size() < 200) bytes += next(3) == 0 ? "\r\n" : " a\r\n";
    // Now and then from the LF of the line before.
    const bool afterLf = next(4) == 0;
    if (afterLf) bytes.insert(0, 1, '\n');
    LineWindowCursor window(bytes.data(),
                            afterLf ? WindowStart::kAfterLineFeed : WindowStart::kAtFirstByte);
    DateText date{"ab"}, dateByReader{"ab"};
    scan::TimeText time{"cd"}, timeByReader{"cd"};
    int baud = 4, baudByReader = 4, node = 2, nodeByReader = 2;
    const bool dated = scan::readDetailsLine(window, date, time, baud, node);
    if (window.overrun()) {
      ++overrun;
      continue;
    }
    ++read;
    TextReader reader;
    testing::openReaderAsStored(reader, bytes, 1);
    if (afterLf) reader.readChar();
    ASSERT_EQ(dated,
              scan::readDetailsLine(reader, dateByReader, timeByReader, baudByReader, nodeByReader))
        << round;
    ASSERT_EQ(window.offset(), reader.offset()) << round;
    ASSERT_EQ(date.view(), dateByReader.view()) << round;
    ASSERT_EQ(time.view(), timeByReader.view()) << round;
    ASSERT_EQ(baud, baudByReader) << round;
    ASSERT_EQ(node, nodeByReader) << round;
  }
  EXPECT_GT(read, 5000);
  EXPECT_GT(overrun, 500);
}

TEST(ByteMasks, MarkEveryByteOfTheValueAndNoOther) {
  std::uint32_t state = 5;
  std::string bytes(kMaskBytes * 4, '\0');
  for (int round = 0; round < 200; ++round) {
    for (char& c : bytes) {
      state = state * 1664525u + 1013904223u;
      // Few values, so that every value occurs in runs and alone.
      c = static_cast<char>(round < 100 ? "\r\n \x1a\x80\xff"[(state >> 24) % 6] : state >> 24);
    }
    for (int value : {int{'\r'}, int{' '}, 0, 0x80, 0xFF, 0x7F, round}) {
      const char byte = static_cast<char>(value);
      for (std::size_t at = 0; at + kMaskBytes <= bytes.size(); at += 13) {
        std::uint64_t expected = 0;
        for (std::size_t i = 0; i < kMaskBytes; ++i)
          expected |= std::uint64_t{bytes[at + i] == byte} << i;
        ASSERT_EQ(byteMask(bytes.data() + at, byte), expected) << value << " at " << at;
        ASSERT_EQ(portableByteMask(bytes.data() + at, byte), expected) << value << " at " << at;
        const std::size_t count = at % kMaskBytes;
        ASSERT_EQ(byteMaskOfShort(bytes.data() + at, count, byte),
                  expected & ((std::uint64_t{1} << count) - 1))
            << value << ", " << count << " bytes";
      }
    }
  }
  for (std::uint64_t x : {0ull, 1ull, ~0ull, 0x8000000000000001ull, 0x0123456789ABCDEFull})
    EXPECT_EQ(countOnes(x), std::popcount(x));
}

// Every way this CPU has of making a stretch's bitmaps gives the byte masks
// of each 64 bytes, and the bits from any index are those of the 64 bytes
// from there.
TEST(LineBitmaps, AreTheByteMasksOfEachWord) {
  std::uint32_t state = 3;
  std::string bytes((kStretchWords + 2) * kMaskBytes, '\0');
  const LineBitmapMakers makers = lineBitmapMakersOfThisCpu();
  ASSERT_GE(makers.count, 1);
  for (int round = 0; round < 40; ++round) {
    for (char& c : bytes) {
      state = state * 1664525u + 1013904223u;
      c = static_cast<char>(round % 2 == 0 ? "\r\n \x1a\x80\xff\x0d\xa0"[(state >> 24) % 8]
                                           : state >> 24);
    }
    const std::size_t offset = static_cast<std::size_t>(round) % 7;
    const char* at = bytes.data() + offset;
    const std::size_t words = 1 + static_cast<std::size_t>(round) * 5 % (kStretchWords + 1);
    for (int m = 0; m < makers.count; ++m) {
      LineBitmaps maps{};
      makers.all[m].make(at, words, maps);
      for (std::size_t k = 0; k < words; ++k) {
        ASSERT_EQ(maps.crs[k], byteMask(at + kMaskBytes * k, '\r')) << makers.all[m].name << k;
        ASSERT_EQ(maps.spaces[k], byteMask(at + kMaskBytes * k, ' ')) << makers.all[m].name << k;
      }
      for (std::size_t i = 0; i + kMaskBytes < kMaskBytes * words; ++i) {
        ASSERT_EQ(bitsFrom(maps.crs, i), byteMask(at + i, '\r')) << makers.all[m].name << i;
        ASSERT_EQ(bitsFrom(maps.spaces, i), byteMask(at + i, ' ')) << makers.all[m].name << i;
      }
    }
  }
}

// Lines longer than a block, space runs across blocks, CRs at block ends:
// the cursor reads them as the reader does.
TEST(BlockLineCursor, ReadsAsTheReaderAcrossBlocks) {
  std::uint32_t state = 17;
  auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    for (int i = 0; i < 2000; ++i) {
      bytes += " \r\nxy"[next(next(2) == 0 ? 5 : 2)];
      // Now and then a line longer than a block, or than two.
      if (next(40) == 0) bytes += std::string(next(300), next(2) == 0 ? ' ' : 'x');
    }
    bytes += std::string(8, '\r');
    TextReader reader;
    testing::openReaderAsStored(reader, bytes, 1);
    BlockLineCursor cursor(bytes.data(), bytes.data() + bytes.size());
    Text<8> fromCursor, fromReader;
    for (std::size_t at = 0; at < bytes.size() - 8;
         at = static_cast<std::size_t>(cursor.position() - bytes.data())) {
      ASSERT_EQ(cursor.atEndOfLine(), reader.atEndOfLine()) << round << " at " << at;
      switch (next(5)) {
        case 0:
          cursor.skipLine();
          reader.skipLine();
          break;
        case 1: {
          const int count = static_cast<int>(next(7));
          cursor.skipPastSpaces(count);
          scan::skipPastSpaces(reader, count);
          break;
        }
        case 2:
          cursor.readField(fromCursor);
          reader.readField(fromReader);
          ASSERT_EQ(fromCursor.view(), fromReader.view()) << round << " at " << at;
          break;
        case 3:
          ASSERT_EQ(cursor.readChar(), reader.readChar()) << round << " at " << at;
          break;
        default: {
          const std::size_t limit = next(70);
          cursor.skipField(limit);
          reader.skipField(limit);
          break;
        }
      }
      ASSERT_EQ(static_cast<std::uint64_t>(cursor.position() - bytes.data()), reader.offset())
          << round << " at " << at;
    }
  }
}

}  // namespace
}  // namespace orb
