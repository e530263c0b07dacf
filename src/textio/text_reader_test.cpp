/*
 * Pins down how a text reader moves over lines, fields and end marks. A field stops at its limit,
 * a CR or code 26 without taking the stopper; readChar takes whatever comes next; skipLine goes
 * past the next CR and one LF directly after it. Small piece sizes repeat some of this with the
 * input cut at awkward places, since buffer boundaries must not change the results.
 */
#include "textio/text_reader.h"

#include <gtest/gtest.h>

#include "test_util.h"
#include "textio/failure.h"

namespace orb {
namespace {

using testing::openReader;

// The limit must not exceed 255, the size of the local buffer; the count readField returns sets
// the string's length.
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

// Size 3, for example, cuts both CR LF pairs of the input between the CR and the LF.
INSTANTIATE_TEST_SUITE_P(PieceSizes, WorkedExample, ::testing::Values(0, 1, 2, 3, 4, 7));

TEST(TextReader, LoneLineFeedIsNoLineEnd) {
  TextReader reader;
  openReader(reader, "ab\ncd\nef\r\ngh", 2);
  reader.skipLine();  // runs over both LFs to the CR
  EXPECT_EQ(field(reader, 255), "gh");
  EXPECT_TRUE(reader.atEndOfFile());
}

TEST(TextReader, SkipLineAfterReadCharTakesTheCrPassesTheWholeNextLine) {
  TextReader reader;
  openReader(reader, "X\r\nYZ\r\nW");
  EXPECT_EQ(reader.readChar(), 'X');
  EXPECT_EQ(reader.readChar(), '\r');
  // The reader now stands on the LF, which ends no line by itself, so the skip runs through YZ to
  // the next CR.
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
  // The skip stays in front of code 26 instead of going on to the CR behind it.
  reader.skipLine();
  EXPECT_TRUE(reader.atEndOfFile());
  EXPECT_EQ(reader.readChar(), kEndOfFileCode);  // the stored code 26, taken
  // End of file describes the current position and is not remembered: once code 26 is taken, the
  // text after it can be read.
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
  // One-byte pieces put the CR and its LF in different buffers, so the skip has to look for the LF
  // across the boundary.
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
  // Only "ef" is left before the CR, which stops the skip long before 300.
  reader.skipField(300);
  EXPECT_EQ(reader.readChar(), '\r');
}

TEST(TextReader, ReadingAReaderThatIsNotOpenFails) {
  TextReader reader;
  try {
    reader.readChar();
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.code, kNotOpenForInput);
  }
}

TEST(TextReader, TextFieldCutsToItsLength) {
  TextReader reader;
  openReader(reader, std::string(300, 'x') + "\r\nnext");
  LongText value;
  reader.readField(value);
  EXPECT_EQ(value.size(), 255u);
  // The first read left 45 of the 300 characters on the line; this drops them together with the
  // line end.
  reader.skipLine();
  reader.readField(value);
  EXPECT_EQ(value.view(), "next");
}

}  // namespace
}  // namespace orb
