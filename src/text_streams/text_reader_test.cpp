#include "text_streams/text_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure/failure.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::openReader;
using testing::withCrLf;

std::string field(TextReader& reader, std::size_t limit) {
  char chars[255];
  return std::string(chars, reader.readField(chars, limit));
}

// The worked reading example; every piece size puts a buffer boundary elsewhere.
class WorkedExample : public ::testing::TestWithParam<std::size_t> {};

TEST_P(WorkedExample, HoldsStepByStep) {
  TextReader reader;
  openReader(reader, "AB\r\nDE\nF\r\n", GetParam());
  EXPECT_FALSE(reader.atEndOfLine());            // 1: on A
  EXPECT_EQ(field(reader, 5), "AB");             // 2
  EXPECT_TRUE(reader.atEndOfLine());             // 3: on CR
  EXPECT_EQ(field(reader, 5), "");               // 4: still on CR
  EXPECT_EQ(reader.readChar(), '\r');            // 5
  EXPECT_EQ(reader.readChar(), '\n');            // 6
  EXPECT_EQ(field(reader, 3), "DE\n");           // 7: LF is an ordinary character
  EXPECT_EQ(field(reader, 3), "F");              // 8
  reader.skipLine();                             // 9
  EXPECT_TRUE(reader.atEndOfFile());             // 10
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);  // 11
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);
}

INSTANTIATE_TEST_SUITE_P(PieceSizes, WorkedExample, ::testing::Values(0, 1, 2, 3, 4, 7));

TEST(TextReader, LoneLineFeedIsNoLineEndInAFileWhoseLinesEndWithCrLf) {
  TextReader reader;
  openReader(reader, "ab\r\ncd\nef\r\ngh", 2);
  reader.skipLine();
  reader.skipLine();  // runs over the LF to the CR
  EXPECT_EQ(field(reader, 255), "gh");
  EXPECT_TRUE(reader.atEndOfFile());
}

// Every character a reader gives up to the end of a file of `size` bytes,
// with the offset before it.
std::string readAll(TextReader& reader, std::size_t size, std::vector<std::uint64_t>& offsets) {
  std::string chars;
  while (reader.offset() < size) {
    offsets.push_back(reader.offset());
    chars += reader.readChar();
  }
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);
  return chars;
}

// A file whose first line end is an LF reads as its twin with CR LF; one whose
// first is a CR as it is stored, a lone LF in a line included. Pieces of
// every size put the LFs on the edges of the source's runs, and a line of
// 70000 characters the ends of the reader's own runs.
TEST(TextReader, AFileWhoseFirstLineEndIsAnLfReadsAsItsTwinWithCrLf) {
  const std::string longLine = std::string(LoneLineFeeds::kRunBytes - 1, 'x') + "\n";
  const struct {
    std::string stored;
    std::string reads;
  } files[] = {
      {"ab\ncd\n\nef", "ab\r\ncd\r\n\r\nef"},
      {"a\nb\r\nc\n\rd\r\r\n\n", "a\r\nb\r\nc\r\n\rd\r\r\n\r\n"},  // CR LF further on
      {"\n\n\x1a\nz", "\r\n\r\n\x1a\r\nz"},
      {"no line end at all", "no line end at all"},
      {"ab\r\ncd\nef\n\r\n", "ab\r\ncd\nef\n\r\n"},  // a CR first: as stored
      {"\rx\n", "\rx\n"},
      {longLine + longLine + "\n\n", withCrLf(longLine + longLine + "\n\n")},
      {"y" + longLine + "\n", withCrLf("y" + longLine + "\n")},
  };
  for (const auto& file : files) {
    for (std::size_t piece : {0, 1, 2, 3, 5}) {
      if (piece != 0 && piece < 5 && file.stored.size() > 1000) continue;
      TextReader reader;
      openReader(reader, file.stored, piece);
      std::vector<std::uint64_t> offsets;
      const std::string reads = readAll(reader, file.stored.size(), offsets);
      ASSERT_EQ(reads, file.reads) << file.stored.substr(0, 20) << ", pieces of " << piece;
      // Offsets are the stored file's: a CR put in stands where its LF is.
      std::size_t stored = 0;
      for (std::size_t i = 0; i < reads.size(); ++i) {
        ASSERT_EQ(offsets[i], stored) << "character " << i << ", pieces of " << piece;
        if (!(reads[i] == '\r' && file.stored[stored] == '\n')) ++stored;
      }
      EXPECT_EQ(reader.offset(), file.stored.size());
    }
  }
}

TEST(TextReader, TheLinesOfAnLfFileEndAsThoseOfCrLf) {
  TextReader reader;
  openReader(reader, "ab\ncd\n\nef\n", 3);
  EXPECT_EQ(field(reader, 255), "ab");
  EXPECT_TRUE(reader.atEndOfLine());
  reader.skipLine();
  EXPECT_EQ(reader.offset(), 3u);
  EXPECT_EQ(reader.readChar(), 'c');
  reader.skipLine();
  EXPECT_EQ(reader.readChar(), '\r');  // the empty line
  EXPECT_EQ(field(reader, 3), "\nef");
  reader.skipLine();
  EXPECT_TRUE(reader.atEndOfFile());
}

// A reader on a piece of a file takes the way of the whole file.
TEST(TextReader, APieceOfAFileReadsWithTheLineEndsItIsGiven) {
  for (const LineEnds way : {LineEnds::kAsStored, LineEnds::kLoneLineFeedsAsCrLf}) {
    TextReader reader;
    reader.openOnSource(std::make_unique<testing::MemorySource>("a\r\nb\nc"), "piece", way);
    reader.skipLine();
    reader.skipLine();
    EXPECT_EQ(field(reader, 9), way == LineEnds::kAsStored ? "" : "c");
  }
}

TEST(TextReader, BufferedBytesBeforeAnOffsetOfTheFile) {
  TextReader reader;
  openReader(reader, "a\nb\n\nc");  // reads a CR LF b CR LF CR LF c
  EXPECT_EQ(reader.buffered(), "a\r\nb\r\n\r\nc");
  EXPECT_EQ(reader.offsetAfterBuffered(), 6u);
  const std::size_t expected[] = {0, 1, 3, 4, 6, 8, 9, 9};  // before offsets 0 to 7
  for (std::uint64_t offset = 0; offset <= 7; ++offset)
    EXPECT_EQ(reader.bufferedBefore(offset), expected[offset]) << offset;
  reader.advance(3);
  EXPECT_EQ(reader.offset(), 2u);
  EXPECT_EQ(reader.bufferedBefore(4), 3u);
  EXPECT_EQ(reader.bufferedBefore(1), 0u);
}

TEST(TextReader, SkipLineAfterReadCharTakesTheCrPassesTheWholeNextLine) {
  TextReader reader;
  openReader(reader, "X\r\nYZ\r\nW");
  EXPECT_EQ(reader.readChar(), 'X');
  EXPECT_EQ(reader.readChar(), '\r');
  reader.skipLine();
  EXPECT_EQ(reader.readChar(), 'W');
}

TEST(TextReader, Code26StopsFieldsAndSkipsButNotReadChar) {
  TextReader reader;
  openReader(reader,
             "ab\x1a"
             "cd\r\nef",
             1);
  EXPECT_EQ(field(reader, 10), "ab");
  EXPECT_TRUE(reader.atEndOfLine());
  EXPECT_TRUE(reader.atEndOfFile());
  reader.skipLine();
  EXPECT_TRUE(reader.atEndOfFile());
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);  // the stored code 26, taken
  EXPECT_FALSE(reader.atEndOfFile());
  EXPECT_EQ(field(reader, 10), "cd");
  reader.skipLine();
  EXPECT_EQ(field(reader, 10), "ef");
}

TEST(TextReader, LastLineWithoutLineEnd) {
  TextReader reader;
  openReader(reader, "Read");
  EXPECT_EQ(field(reader, 3), "Rea");
  EXPECT_EQ(reader.readChar(), 'd');
  EXPECT_TRUE(reader.atEndOfLine());
  EXPECT_TRUE(reader.atEndOfFile());
  reader.skipLine();
  EXPECT_EQ(field(reader, 3), "");
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);
}

TEST(TextReader, EmptyFileIsAtBothEnds) {
  TextReader reader;
  openReader(reader, "");
  EXPECT_TRUE(reader.atEndOfFile());
  EXPECT_TRUE(reader.atEndOfLine());
  EXPECT_EQ(field(reader, 255), "");
  reader.skipLine();
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);
}

TEST(TextReader, SkipLineTakesOnlyOneLineFeedAfterTheCr) {
  TextReader reader;
  openReader(reader, "a\r\n\nb\r\rc", 1);
  reader.skipLine();
  EXPECT_EQ(reader.readChar(), '\n');
  EXPECT_EQ(reader.readChar(), 'b');
  reader.skipLine();  // the first CR only
  EXPECT_EQ(reader.readChar(), '\r');
  EXPECT_EQ(reader.readChar(), 'c');
}

TEST(TextReader, SkipFieldDropsWhatReadFieldWouldTake) {
  TextReader reader;
  openReader(reader, "abcdef\r\n");
  reader.skipField(3);
  EXPECT_EQ(reader.readChar(), 'd');
  reader.skipField(300);
  EXPECT_EQ(reader.readChar(), '\r');
}

TEST(TextReader, ReadingAReaderThatIsNotOpenFails) {
  TextReader reader;
  EXPECT_FAILS_WITH(reader.readChar(), kNotOpenForInput,
                    "Runtime error 104 at read: file not open for input.");
}

TEST(TextReader, TextFieldCutsToItsLength) {
  TextReader reader;
  openReader(reader, std::string(300, 'x') + "\r\nnext");
  LongText value;
  reader.readField(value);
  EXPECT_EQ(value.size(), 255u);
  reader.skipLine();
  reader.readField(value);
  EXPECT_EQ(value.view(), "next");
}

}  // namespace
}  // namespace orb
