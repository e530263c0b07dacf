/*
 * Checks the scanner by giving it whole logs and comparing the counts, and tries the hour, the
 * baud text and the skip over spaces alone. Logs written by hand fix what the rules count. For
 * damaged or generated logs the scan fed one byte at a time gives the expected text, and the other
 * ways of feeding and reading must agree with it. The helpers open a new reader for each log, so
 * nothing carries over between checks. Generators start from fixed seeds, so a failing round can
 * be run again.
 */
#include "log/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "call_stats_text.h"
#include "log/first_date.h"
#include "log/scan_records.h"
#include "program_runner.h"
#include "test_util.h"

namespace orb {
namespace {

using scan::decodeBaud;
using scan::decodeHour;
using scan::kHourOutOfRange;
using scan::kNoRecordYet;
using scan::skipPastSpaces;
using scan::TimeText;

using testing::describe;

// `piece` is how many bytes the reader is given at a time, 0 standing for the log in one buffer.
// The counts must not depend on it.
std::string scan(const std::string& log, std::size_t piece = 0) {
  TextReader reader;
  testing::openReader(reader, log, piece);
  const CallStats stats = scanCallersLog(reader);
  // A scan that stopped early could still give the right counts, so the end is checked too. A code
  // 26 that ends the scan passes here as the end of the log.
  EXPECT_TRUE(reader.atEndOfFile());
  return describe(stats);
}

// The scan with every record through the reader, the DOS build's.
std::string scanByReader(const std::string& log, std::size_t piece = 0) {
  TextReader reader;
  testing::openReader(reader, log, piece);
  const CallStats stats = scanCallersLogByReader(reader);
  EXPECT_TRUE(reader.atEndOfFile());
  return describe(stats);
}

// A call record as the BBS writes it.
std::string call(const std::string& date, const std::string& time, const std::string& baud,
                 char node) {
  // The number of spaces matters, as the fields are found by counting them: one space more before
  // the baud text, as in a case below, and the baud code of the call before is repeated.
  return "*\r\n     " + date + " " + time + "  " + baud + "    " + node + "  John Doe\r\n";
}

struct ScanCase {
  const char* name;
  std::string log;
  // The text from describe(). A counter at zero is left out of it, so a count that should not be
  // there shows as an extra word and fails the comparison.
  std::string expected;
};

// Some results follow from the columns. "Read Door bulletin" has "a" in column 7, so the "q" rule
// does not fit; the next R rule drops "d" and the space, finds "Doo" and counts a door bulletin,
// while "Read bulletin 3" gives "bul" there and counts as a bulletin read. After an empty line,
// its CR and LF stand in columns 1 and 2, so the D of "abD" is in column 5. A literal is closed
// after \x1a where a hex digit follows, or the escape would take that digit in.
const ScanCase kCases[] = {
    {"empty log", "", "first=12/31/99 last=00/00/00"},
    {"one call", call("01/02/99", "13:45", "9600", '1'),
     "first=01/02/99 last=01/02/99 total=1 hour13=1 baud5=1 node1=1"},
    {"every baud text",
     call("01/01/99", "00:00", "0", '1') + call("01/01/99", "01:00", "300", '2') +
         call("01/01/99", "02:00", "1200", '3') + call("01/01/99", "03:00", "2400", '4') +
         call("01/01/99", "04:00", "4800", '5') + call("01/01/99", "05:00", "9600", '1') +
         call("01/01/99", "06:00", "14400", '1') + call("01/01/99", "07:00", "19200", '1') +
         call("01/01/99", "08:00", "38400", '1') + call("01/01/99", "09:00", "56700", '1') +
         call("01/01/99", "10:00", "115200", '1'),
     "first=01/01/99 last=01/01/99 total=11 hour0=1 hour1=1 hour2=1 hour3=1 hour4=1 hour5=1 "
     "hour6=1 hour7=1 hour8=1 hour9=1 hour10=1 baud0=1 baud1=1 baud2=1 baud3=1 baud4=1 baud5=1 "
     "baud6=1 baud7=1 baud8=1 baud9=1 baud10=1 node1=7 node2=1 node3=1 node4=1 node5=1"},
    {"unknown characters repeat the previous record's values",
     call("01/01/99", "12:00", "2400", '2') + call("01/01/99", "1x:00", "7200", '9') +
         call("01/01/99", "  :00", "16800", 'x') + call("01/01/99", "09:00", "33600", '3'),
     // hour 12, then 12+10 = 22, then 22 again, then 9
     "first=01/01/99 last=01/01/99 total=4 hour9=1 hour12=1 hour22=2 baud3=4 node2=3 node3=1"},
    {"on the first record an unknown character counts nowhere",
     call("01/01/99", "xx:00", "7200", '0'), "first=01/01/99 last=01/01/99 total=1"},
    {"hours 24 and up count in no hour, and stay out until a digit",
     call("01/01/99", "25:00", "2400", '1') + call("01/01/99", "1x:00", "2400", '1') +
         call("01/01/99", "03:00", "2400", '1'),
     "first=01/01/99 last=01/01/99 total=3 hour3=1 baud3=3 node1=3"},
    {"a time that begins with a space", call("01/01/99", " 7:05", "2400", '1'),
     "first=01/01/99 last=01/01/99 total=1 hour7=1 baud3=1 node1=1"},
    {"every event rule",
     "    Caller locked out\r\n"
     "    Call ended\r\n"
     "    New user added\r\n"
     "    New user refused\r\n"
     "    Requested chat\r\n"
     "    Read bulletin 3\r\n"
     "    Read Door bulletin\r\n"
     "    Read b\r\n"
     "    Entered message\r\n"
     "    Exceeded time\r\n"
     "    Executed door\r\n"
     "    Erased message\r\n"
     "    Keyboard timeout\r\n"
     "    Lost carrier\r\n"
     "    Downloaded FILE.ZIP\r\n"
     "    Uploaded FILE.ZIP\r\n"
     "    Invalid password\r\n"
     "    caller (lower case)\r\n"
     "    Xmodem\r\n",
     "first=12/31/99 last=00/00/00 wrongPasswords=1 sysopPaged=1 bulletinsRead=2 "
     "lockedOutCalls=1 doorBulletins=1 messagesEntered=1 exceededTime=1 doorsExecuted=1 "
     "keyboardTimeouts=1 filesUploaded=1 droppedCarrier=1 filesDownloaded=1 newUsers=1"},
    {"lines too short for column 5 or 7", "abc\r\n    \r\n    E\r\n    Eq\r\n    Rq\r\n",
     // "    Rq": no column 7, so no "q" there; the two reads take CR and LF and
     // the field comes from past the line end, which is the end of the log
     "first=12/31/99 last=00/00/00 bulletinsRead=1"},
    {"an empty line makes the next line classified by its third character",
     "\r\nabD\r\n    Lost carrier\r\n",
     "first=12/31/99 last=00/00/00 droppedCarrier=1 filesDownloaded=1"},
    {"an empty line swallows a call record", "\r\n" + call("01/01/99", "12:00", "2400", '1'),
     "first=12/31/99 last=00/00/00"},
    {"code 26 ends the scan", "    Lost carrier\r\n\x1a    Lost carrier\r\n",
     "first=12/31/99 last=00/00/00 droppedCarrier=1"},
    {"code 26 inside a call record is read like any character",
     "*\r\n     01/01/99 12:00  \x1a"
     "400    1\r\n    Lost carrier\r\n",
     // the baud character is the code 26 itself; the node digit is found behind it
     "first=01/01/99 last=01/01/99 total=1 hour12=1 node1=1 droppedCarrier=1"},
    {"a log that ends after a call line", call("01/01/99", "12:00", "2400", '1') + "*\r\n",
     "first=01/01/99 last=01/01/99 total=2 hour12=1 baud3=1 node1=1"},
    {"a details line with fewer than five spaces", "*\r\n  short\r\n    Lost carrier\r\n",
     "first=12/31/99 last=00/00/00 total=1 droppedCarrier=1"},
    {"a details line with nothing after its fifth space", "*\r\n     \r\n    Lost carrier\r\n",
     "first=12/31/99 last=00/00/00 total=1 droppedCarrier=1"},
    {"a details line that ends after its date",
     // The time field takes LF and four blanks of the next line; the skips go on
     // through it ("Lost", 1 space, "carrier", line end) and into "    x".
     call("01/01/99", "12:00", "2400", '1') + "*\r\n     02/02/99\r\n    Lost carrier\r\n"
                                              "    x\r\n    Keyboard\r\n",
     "first=01/01/99 last=02/02/99 total=2 hour12=2 baud3=2 node1=2 keyboardTimeouts=1"},
    {"three spaces between time and baud text",
     call("01/01/99", "12:00", "9600", '1') + "*\r\n     01/01/99 13:00   2400    2\r\n",
     "first=01/01/99 last=01/01/99 total=2 hour12=1 hour13=1 baud5=2 node1=1 node2=1"},
    {"first date by the calendar across a year change",
     call("12/30/98", "12:00", "2400", '1') + call("01/02/99", "12:00", "2400", '1') +
         call("12/31/98", "12:00", "2400", '1'),
     "first=12/30/98 last=12/31/98 total=3 hour12=3 baud3=3 node1=3"},
    {"last date from the last dated record, undated records after it",
     call("03/01/99", "12:00", "2400", '1') + call("01/01/99", "12:00", "2400", '1') +
         "*\r\n  \r\n",
     "first=01/01/99 last=01/01/99 total=3 hour12=2 baud3=2 node1=2"},
    {"LF line ends read as CR LF",
     "*\n     01/02/99 13:45  9600    1\n*\n     01/02/99 13:45  9600    1\n",
     "first=01/02/99 last=01/02/99 total=2 hour13=2 baud5=2 node1=2"},
    {"an LF log with CR LF lines further on",
     "    Lost carrier\n" + call("01/02/99", "13:45", "9600", '1') +
         "*\n     01/03/99 14:00  2400    2\n",
     "first=01/02/99 last=01/03/99 total=2 hour13=1 hour14=1 baud3=1 baud5=1 node1=1 node2=1 "
     "droppedCarrier=1"},
    {"a lone LF in a line of a CR LF log is an ordinary character",
     "    Lost carrier\r\n    E\nt\r\n    L\n\r\n",  // column 7 of the second line is "t"
     "first=12/31/99 last=00/00/00 messagesEntered=1 droppedCarrier=2"},
};

TEST(ScanCallersLog, CountsByTheRules) {
  for (const ScanCase& c : kCases) {
    // A mismatch is reported without ending the loop, so one run shows each failing case by its
    // name.
    EXPECT_EQ(scan(c.log), c.expected) << c.name;
    EXPECT_EQ(scanByReader(c.log), c.expected) << c.name << ", through the reader";
  }
}

// Each case's log with LF where it has CR LF counts as the case: a log that
// went through a text-mode transfer. And so does the sample BBS's log.
TEST(ScanCallersLog, ALogWithLfLineEndsCountsAsItsTwinWithCrLf) {
  for (const ScanCase& c : kCases) {
    std::string lf;
    for (std::size_t i = 0; i < c.log.size(); ++i) {
      // Only the CR of a CR LF pair is dropped: "a\r\nb" becomes "a\nb", and a CR standing alone
      // stays. At the last character the compare sees one byte, which never equals the pair.
      if (c.log.compare(i, 2, "\r\n") != 0) lf += c.log[i];
    }
    // Passes over cases that have no twin: those where a lone CR is left, and those whose log held
    // a lone LF, which would come back from withCrLf as CR LF and no longer match the original.
    if (lf.find('\r') != std::string::npos || testing::withCrLf(lf) != c.log) continue;
    // In pieces of one byte each LF arrives alone, so reading it as a line end cannot rest on its
    // neighbours being in memory with it.
    for (std::size_t piece : {0, 1, 3}) {
      EXPECT_EQ(scan(lf, piece), c.expected) << c.name << " with LF, in pieces of " << piece;
    }
  }
  const std::string sample =
      testing::readFile(std::string(ORBSTATS_SOURCE_DIR) + "/examples/bbs/mwork/callers.log");
  // Without a CR LF in the sample, the comparisons below would set a log against itself and prove
  // nothing.
  ASSERT_NE(sample.find("\r\n"), std::string::npos);
  EXPECT_EQ(scan(testing::withoutCr(sample)), scan(sample));
  EXPECT_EQ(scan(testing::withoutCr(sample), 7), scan(sample));
}

TEST(ScanCallersLog, CountsDoNotDependOnBufferBoundaries) {
  for (const ScanCase& c : kCases) {
    // Pieces of 2 cut a leading "*\r\n" between its CR and LF; pieces of 5 cut the five spaces
    // before the first date after the second one. Counting that began again at each buffer would
    // fail here.
    for (std::size_t piece : {1, 2, 5}) {
      EXPECT_EQ(scan(c.log, piece), c.expected) << c.name << " in pieces of " << piece;
    }
  }
}

// The first date is the earliest by the calendar across year ends; a damaged
// date text never wins over a real one.
TEST(ScanCallersLog, FirstDateIsTheEarliestByTheCalendar) {
  // One call for each date, in the order given and otherwise alike, so that only the dates can
  // change the result.
  auto calls = [](std::initializer_list<const char*> dates) {
    std::string log;
    for (const char* date : dates) log += call(date, "10:00", "9600", '1');
    return log;
  };
  // The dates are picked so that simpler comparisons fail. By text, "01/01/96" comes before
  // "06/01/95"; by the two year digits alone, 00 comes before 99. The starting value is no real
  // date: 06/01/05 alone replaces it, but a real 12/31/99 in the log stays first against 06/01/05.
  // With malformed dates only, the lowest text wins if it is below the starting value. The last
  // date is simply that of the last call, malformed or not.
  struct Case {
    const char* name;
    std::string log;
    const char* first;
    const char* last;
  } cases[] = {
      {"1995 to 1997", calls({"06/01/95", "01/01/96", "12/31/96", "03/01/97"}), "06/01/95",
       "03/01/97"},
      {"1999 to 2000", calls({"12/30/99", "12/31/99", "01/01/00", "01/02/00"}), "12/30/99",
       "01/02/00"},
      {"out of date order", calls({"05/05/98", "02/02/03", "03/03/97", "04/04/99"}), "03/03/97",
       "04/04/99"},
      {"a malformed date beside real ones", calls({"07/04/98", "0l/01/98", "01-02-98", "06/30/98"}),
       "06/30/98", "06/30/98"},
      {"malformed dates only", calls({"13/45/9x", "0l/01/98", "01-02-98"}), "01-02-98", "01-02-98"},
      {"malformed dates above the starting value", calls({"99/99/9x", "Z1/01/01"}), "12/31/99",
       "Z1/01/01"},
      {"a real 12/31/99 and a later year", calls({"12/31/99", "06/01/05"}), "12/31/99", "06/01/05"},
      {"a year 2005 date alone", calls({"06/01/05"}), "06/01/05", "06/01/05"},
      {"an empty log", "", "12/31/99", "00/00/00"},
  };
  for (const Case& c : cases) {
    TextReader reader;
    testing::openReader(reader, c.log);
    const CallStats stats = scanCallersLog(reader);
    EXPECT_EQ(stats.firstDate.view(), c.first) << c.name;
    EXPECT_EQ(stats.lastDate.view(), c.last) << c.name;
  }
}

TEST(ScanCallersLog, ArbitraryBytesStayInsideTheArrays) {
  // A fixed pseudo-random byte soup rich in the characters the rules look at.
  const std::string alphabet =
      "*\r\n \x1a"
      "0123456789:/CNREKLDUIqtcelerDooadd";
  // Unsigned arithmetic wraps at 32 bits, so each run and each platform draws the same bytes.
  std::uint32_t state = 12345;
  for (int round = 0; round < 200; ++round) {
    std::string log;
    for (int i = 0; i < 2000; ++i) {
      state = state * 1664525u + 1013904223u;
      // The high bits are taken because the lowest bits of such a generator repeat after a few
      // steps.
      log += alphabet[(state >> 16) % alphabet.size()];
    }
    TextReader reader;
    testing::openReader(reader, log, 7);
    const CallStats stats = scanCallersLog(reader);
    // The number of calls in a round is not known beforehand, and a code 26 may end the scan
    // early, so the checks are relations between counts and not fixed figures.
    Counter hours = 0, bauds = 0, nodes = 0;
    for (Counter c : stats.hourCalls) hours += c;
    for (Counter c : stats.baudCalls) bauds += c;
    for (Counter c : stats.nodeCalls) nodes += c;
    // Each call adds to at most one hour, one baud code and one node. A sum may fall short of the
    // total, as hour 24 or a value never set counts in no element, but it cannot pass it.
    EXPECT_LE(hours, stats.totalCalls);
    EXPECT_LE(bauds, stats.totalCalls);
    EXPECT_LE(nodes, stats.totalCalls);
    // The array is indexed by the node number and decodeNode accepts 1 to 5, so element 0 stays
    // empty. A call before any node is known must not land there either.
    EXPECT_EQ(stats.nodeCalls[0], 0);
    // A malformed date can take the place of the starting value only by being lower as text, so
    // one like "99/99/9x" must never come out as the first date.
    EXPECT_TRUE(stats.firstDate.view() <= "12/31/99" || isWellFormedDate(stats.firstDate));
  }
}

// The second character sets the hour if it is a digit and otherwise leaves the earlier one; the
// first then adds 10 or 20. So "1:" after hour 5 gives 5 + 10 = 15, and "2" after 3 gives 23.
// "24:00" makes 4 + 20, which is out of range. With no earlier hour, "1x" has nothing to add to
// and leaves kNoRecordYet.
TEST(DecodeHour, SecondDigitAndFirstCharacter) {
  struct Case {
    const char* time;
    int before;
    int after;
  } cases[] = {
      {"00:00", 5, 0},  {"09:59", 5, 9},  {" 9:59", 5, 9},
      {"13:00", 5, 13}, {"23:00", 5, 23}, {"24:00", 5, kHourOutOfRange},
      {"1:", 5, 15},    {"2", 3, 23},     {"", 7, 7},
      {"x", 7, 7},      {"1x", 3, 13},    {"1x", kNoRecordYet, kNoRecordYet},
  };
  for (const Case& c : cases) {
    // The one variable is both the earlier hour and the result, as decodeHour changes it in place.
    int hour = c.before;
    decodeHour(TimeText(c.time), hour);
    EXPECT_EQ(hour, c.after) << '"' << c.time << "\" from " << c.before;
  }
}

// Besides the code, each case checks how much text was read. For "16800" the "1" asks for a second
// character, the "6" is not known, so code 7 stays and the reader stands at "8". For "7200" the
// "7" asks for none, and the reader stands at "2".
TEST(DecodeBaud, FirstOrFirstTwoCharacters) {
  struct Case {
    const char* text;
    int before;
    int after;
    char next;  // what the reader gives afterwards
  } cases[] = {
      {"0x", 7, 0, 'x'},
      {"300", 7, 1, '0'},
      {"1200", 7, 2, '0'},
      {"2400", 7, 3, '4'},
      {"4800", 7, 4, '8'},
      {"9600", 7, 5, '6'},
      {"14400", 7, 6, '4'},
      {"19200", 7, 7, '2'},
      {"38400", 7, 8, '4'},
      {"56700", 7, 9, '6'},
      {"115200", 7, 10, '5'},
      {"16800", 7, 7, '8'},  // second character unknown: consumed, code kept
      {"33600", 2, 2, '6'},
      {"7200", 4, 4, '2'},
      {" 2400", 4, 4, '2'},
  };
  for (const Case& c : cases) {
    TextReader reader;
    testing::openReader(reader, c.text);
    int code = c.before;
    // The first character is read here, before the call begins, so a read inside decodeBaud gets
    // the second one.
    decodeBaud(reader.readChar(), reader, code);
    EXPECT_EQ(code, c.after) << c.text;
    // The position counts as part of the result: the reads that follow on a details line go on
    // from here, so one character too many or too few would shift them.
    EXPECT_EQ(reader.readChar(), c.next) << c.text;
  }
}

TEST(SkipPastSpaces, ConsumesTheLastSpaceAndStopsAtLineEnd) {
  TextReader reader;
  testing::openReader(reader, "a b\tc d\r\n");
  // The first space is the one after "a", the second the one after "c"; the skip takes it too and
  // leaves the reader at "d".
  skipPastSpaces(reader, 2);
  EXPECT_EQ(reader.readChar(), 'd');  // the tab is no space
  // No space is left on the line, so the skip ends at once with fewer than four and leaves the CR
  // unread.
  skipPastSpaces(reader, 4);
  EXPECT_EQ(reader.readChar(), '\r');
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// Realistic lines, damaged at random: the direct reading of whole lines in
// the buffer must count exactly as the reader's character-by-character rules,
// which a reader fed one byte at a time always takes.
TEST(ScanCallersLog, WholeLinesInTheBufferCountAsTheCharacterRules) {
  // The pieces are put together in any order, so a call line may be followed by something other
  // than its details. The last ones have no line end and join what comes next: "1" before an event
  // line moves its text one column on, and "    R" takes its column 7 from the following piece.
  const std::string pieces[] = {
      "*\r\n",
      "* Call #12: Joe\r\n",
      "     01/02/99 13:45  9600    1  Joe\r\n",
      "     12/31/98  9:05  14400    3  Ann\r\n",
      "     01/02/99 13:45  33600    2\r\n",
      "     01/02/99\r\n",
      "     \r\n",
      "  x\r\n",
      "\r\n",
      "\n",
      "    Caller locked out\r\n",
      "    New user added\r\n",
      "    Requested chat\r\n",
      "    Read bulletin 3\r\n",
      "    Read Door bulletin\r\n",
      "    Read\r\n",
      "    Rea\r\n",
      "    Entered message\r\n",
      "    Exceeded\r\n",
      "    Executed door\r\n",
      "    Lost\r\n",
      "    Keyboard\r\n",
      "    Downloaded\r\n",
      "    Uploaded\r\n",
      "    Invalid\r\n",
      "    E\r\n",
      "    R",
      "\x1a",
      "1",
      " ",
      "\r",
  };
  std::uint32_t state = 99;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    std::string log;
    const int lines = static_cast<int>(next() % 200);
    for (int i = 0; i < lines; ++i) log += pieces[next() % std::size(pieces)];
    // Up to three bytes are overwritten. The check for an empty log comes first, since a round can
    // draw no pieces and the remainder by a size of zero is undefined.
    for (int flips = static_cast<int>(next() % 4); flips > 0 && !log.empty(); --flips) {
      // The string holds eight characters, so the index reaches the code 26 at its end but not the
      // closing zero. Overwriting a CR leaves a lone LF, and overwriting a blank can change a
      // column or a space count.
      log[next() % log.size()] = "*\r\n 1Rq\x1a"[next() % 8];
    }
    // All three results come from the same rules, so agreement shows that the ways of reading
    // match, not that the rules are right; the table of cases above settles that.
    const std::string expected = scan(log, 1);
    EXPECT_EQ(scan(log), expected) << "round " << round;
    EXPECT_EQ(scanByReader(log), expected) << "round " << round << ", through the reader";
  }
}

// Logs of many stretches of bitmaps, with lines of every length around the
// 64 bits a line's masks hold and longer, details lines that end at the
// window's edge, and damage: in one buffer and in pieces that cut stretches
// and lines anywhere, they count as the character rules count them.
TEST(ScanCallersLog, LongLogsCountAsTheCharacterRulesAcrossStretches) {
  std::uint32_t state = 7;
  // Gives 0 to `below` - 1; `below` must not be 0.
  auto next = [&state](std::uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  const std::string details = "     01/02/99 13:45  14400    3  ";
  // In "    Nx a b add" the blank after "x" is read as column 7 and is not one of the two spaces
  // skipped. Those are the ones around "b", so the field is "add" and a new user is counted.
  const std::string events[] = {"    Lost carrier",
                                "    New user added",
                                "    Nx a b add",
                                "    Read Door bulletin",
                                "    Requested chat",
                                "    Exceeded",
                                "    Rea",
                                "    E",
                                "",
                                "\n"};
  for (int round = 0; round < 12; ++round) {
    std::string log;
    while (log.size() < 20000) {
      switch (next(4)) {
        case 0: {
          // A details line whose name reaches to any length around 64 and beyond.
          const std::size_t name = next(4) == 0 ? next(200) : next(50);
          // The details take 33 bytes, so a name of 0 to 49 puts the CR 33 to 82 bytes into the
          // line, on both sides of 64. The longer draw, up to 199, goes well past it.
          log += "* Call\r\n" + details + std::string(name, next(3) == 0 ? ' ' : 'x') + "\r\n";
          break;
        }
        case 1:
          // The long run of "y" carries some event lines past 64 bytes, while the columns the
          // rules look at stay at the front. Now and then a line ends in a CR without its LF.
          log += events[next(std::size(events))] + std::string(next(8) == 0 ? next(150) : 0, 'y') +
                 (next(10) == 0 ? "\r" : "\r\n");
          break;
        case 2:
          log += "    Downloaded FILE.ZIP\r\n";
          break;
        default:
          // Cuts the details after 0 to 32 of their 33 bytes. At 13 only the date is left, and the
          // time field is then read on past the line end, into the next line.
          log += "*\r\n" + details.substr(0, next(static_cast<std::uint32_t>(details.size()))) +
                 "\r\n";
          break;
      }
    }
    // The log is never empty here, so no check is needed. No code 26 is among the characters, so
    // damage cannot end the scan early and leave the later stretches untested.
    for (int flips = static_cast<int>(next(6)); flips > 0; --flips)
      log[next(static_cast<std::uint32_t>(log.size()))] = "*\r\n 1Rq"[next(7)];
    const std::string expected = scan(log, 1);
    // Neither 4109 nor 300 is a multiple of 64, so the ends of the pieces fall at changing places
    // within the 64-byte words.
    for (std::size_t piece : {std::size_t{0}, std::size_t{4096 + 13}, std::size_t{300}}) {
      EXPECT_EQ(scan(log, piece), expected) << "round " << round << ", pieces of " << piece;
    }
    EXPECT_EQ(scanByReader(log), expected) << "round " << round << ", through the reader";
  }
}

}  // namespace
}  // namespace orb

namespace orb {
namespace {

// Both halves of the log pass through the same memory. Whatever the scan found out about the bytes
// at an address, such as that no code 26 is among them, holds for one filling only and must be
// worked out again after the next.
TEST(ScanCallersLog, ABufferRefilledInPlaceIsLookedAtAnew) {
  const std::string line = "    Lost carrier\r\n";  // 18 bytes
  std::string log;
  for (int i = 0; i < 20; ++i) log += line;  // the first buffer: 360 bytes
  log +=
      "    Lost\x1a"
      "carrier\r\n";  // a code 26 in the second
  for (int i = 0; i < 19; ++i) log += line;
  // The log must be exactly two fillings of 360 bytes, so that the second covers the whole of the
  // first. A change to the line's length has to keep this.
  ASSERT_EQ(log.size(), 720u);
  TextReader reader;
  reader.openOnSource(std::make_unique<testing::OneBufferSource>(log, 360), "log");
  const CallStats stats = scanCallersLog(reader);
  // Twenty lines from the first filling, and the one with the code 26, whose L in column 5 comes
  // before it. The 19 lines behind it do not count; a scan still going by its first look at the
  // buffer would count them too and give 40.
  EXPECT_EQ(stats.droppedCarrier, 21);
  EXPECT_EQ(describe(stats), scan(log, 1));
}

}  // namespace
}  // namespace orb
