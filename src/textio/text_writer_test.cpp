/*
 * Drives a TextWriter on a sink in memory or on a named file in a file system in memory, and
 * compares the bytes that arrive. A normal run opens, writes and closes; the file tests show that
 * the old contents stay until close, which puts the new ones in their place. Using a writer that
 * was never opened must throw a Failure with a code.
 */
#include "textio/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "memory_file_system.h"
#include "memory_streams.h"
#include "textio/failure.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using testing::MemorySink;

// The lambdas capture nothing, so they convert to plain function pointers; each must carry its own
// text and width.
struct WidthCase {
  const char* what;
  void (*write)(TextWriter&);
  std::string expected;
};

// The width is a minimum: "abc" in 5 gets 5 - 3 = 2 leading blanks, and in 2, 0 or -4 none. A
// minus sign counts, so -5 in 3 gets one.
TEST(TextWriter, RightJustifiesAndNeverCuts) {
  const WidthCase cases[] = {
      {"text in 5", [](TextWriter& w) { w.writeText("abc", 5); }, "  abc"},
      {"text in 2", [](TextWriter& w) { w.writeText("abc", 2); }, "abc"},
      {"text in 0", [](TextWriter& w) { w.writeText("abc", 0); }, "abc"},
      {"text in -4", [](TextWriter& w) { w.writeText("abc", -4); }, "abc"},
      {"blanks kept", [](TextWriter& w) { w.writeText(" a ", 4); }, "  a "},
      {"char in 1", [](TextWriter& w) { w.writeChar('x', 1); }, "x"},
      {"char in 0", [](TextWriter& w) { w.writeChar('x', 0); }, "x"},
      {"char in 6", [](TextWriter& w) { w.writeChar('x', 6); }, "     x"},
      {"0 in 0", [](TextWriter& w) { w.writeInt(0, 0); }, "0"},
      {"-5 in 3", [](TextWriter& w) { w.writeInt(-5, 3); }, " -5"},
      {"five digits in 3", [](TextWriter& w) { w.writeInt(12345, 3); }, "12345"},
      {"most negative", [](TextWriter& w) { w.writeInt(-32768, 3); }, "-32768"},
      {"largest count", [](TextWriter& w) { w.writeInt(UINT64_MAX, 5); }, "18446744073709551615"},
      {"line end", [](TextWriter& w) { w.endLine(); }, "\r\n"},
  };
  for (const WidthCase& c : cases) {
    MemorySink sink;
    TextWriter writer;
    writer.openOnSink(sink, "memory", false);
    c.write(writer);
    // Opened with false, the writer may still hold bytes, so it is closed before the comparison.
    writer.close();
    EXPECT_EQ(sink.bytes(), c.expected) << c.what;
  }
}

TEST(TextWriter, HoldsBytesUntilClosedThenCommits) {
  MemoryFileSystem files;
  files.files["OLD"] = "previous";
  TextWriter writer;
  writer.openForWriting(files, FileName("OLD"));
  writer.writeText("new", 0);
  writer.endLine();
  EXPECT_EQ(files.files["OLD"], "previous");
  writer.close();
  EXPECT_EQ(files.files["OLD"], "new\r\n");
}

TEST(TextWriter, ADroppedWriterLeavesTheOldFile) {
  MemoryFileSystem files;
  files.files["OLD"] = "previous";
  {
    // The inner scope destroys the writer without a close before the file is checked.
    TextWriter writer;
    writer.openForWriting(files, FileName("OLD"));
    writer.writeText(std::string(200000, 'x'), 0);  // past what it holds back
  }
  EXPECT_EQ(files.files["OLD"], "previous");
}

TEST(TextWriter, ClosedWriterFailsWithItsCodes) {
  TextWriter writer;
  try {
    writer.writeText("x", 0);
    // Reached only if nothing was thrown; FAIL also returns, ending the test here.
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, kNotOpenForOutput);
  }
  try {
    writer.close();
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, kFileNotOpen);
  }
}

TEST(TextWriter, ShowAtOnceHandsEveryOperationOn) {
  MemorySink sink;
  TextWriter writer;
  writer.openOnSink(sink, "console", true);
  writer.writeText("--> ", 0);
  // Checked with no close before it, so writeText itself must have passed the bytes on.
  EXPECT_EQ(sink.bytes(), "--> ");
}

}  // namespace
}  // namespace orb
