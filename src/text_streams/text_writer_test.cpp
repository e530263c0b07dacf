/*
 * Checks a text writer by the bytes that reach a sink in memory: padding, holding bytes back,
 * committing, and how a console shows control codes. The table-driven tests open a fresh writer on
 * a fresh sink per case, run one operation and compare. The replacement tests use an in-memory
 * file system instead, where the earlier content must stay until close commits the new one.
 */
#include "text_streams/text_writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "failure/failure.h"
#include "memory_file_system.h"
#include "memory_streams.h"
#include "test_util.h"

namespace orb {
namespace {

using testing::MemoryFileSystem;
using testing::MemorySink;

// The operations are plain function pointers, so a case's lambda can capture nothing and acts only
// on the writer passed in.
struct WidthCase {
  const char* what;
  void (*write)(TextWriter&);
  std::string expected;
};

TEST(TextWriter, RightJustifiesAndNeverCuts) {
  // The width is a minimum: "abc" in 5 gets 5 - 3 = 2 blanks, in 2 it comes out whole, and zero or
  // negative widths add none. A minus sign takes a column, so -5 in 3 gets one blank.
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
    // Opened with false, the writer may still hold the bytes, so the sink is compared only after
    // close.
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
    TextWriter writer;
    writer.openForWriting(files, FileName("OLD"));
    writer.writeText(std::string(200000, 'x'), 0);  // past what it holds back
  }
  // Without a commit the old content stays; destroying a writer must not count as closing it.
  EXPECT_EQ(files.files["OLD"], "previous");
}

TEST(TextWriter, ClosedWriterFailsWithItsCodes) {
  TextWriter writer;
  // This writer was never opened and so has no name yet, which is why both reports end at the
  // operation. Writing and closing fail with different codes, 105 and 103.
  EXPECT_FAILS_WITH(writer.writeText("x", 0), kNotOpenForOutput,
                    "Runtime error 105 at write: file not open for output.");
  EXPECT_FAILS_WITH(writer.close(), kFileNotOpen, "Runtime error 103 at close: file not open.");
}

TEST(TextWriter, TheConsoleShowsControlCodesAsQuestionMarks) {
  struct Case {
    const char* what;
    void (*write)(TextWriter&);
    // Width counts codes, not output bytes: three codes in 5 get two blanks, though as UTF-8 they
    // take six bytes. On a terminal 0x81 and 0x9B lie among the C1 controls and become '?', while
    // 0xFF stays.
    std::string cp437, terminal, utf8;  // as each screen gets it
  } cases[] = {
      {"text", [](TextWriter& w) { w.writeText("\x1b[2J\a", 0); }, "?[2J?", "?[2J?", "?[2J?"},
      {"line ends in a text", [](TextWriter& w) { w.writeText("a\r\nb", 0); }, "a??b", "a??b",
       "a??b"},
      {"char", [](TextWriter& w) { w.writeChar('\x7f', 3); }, "  ?", "  ?", "  ?"},
      {"NUL", [](TextWriter& w) { w.writeChar('\0', 0); }, "?", "?", "?"},
      {"128 to 255, a column each", [](TextWriter& w) { w.writeText("\x81\x9b\xff", 5); },
       "  \x81\x9b\xff", "  ??\xff", "  \u00fc\u00a2\u00a0"},
      {"number", [](TextWriter& w) { w.writeInt(-5, 3); }, " -5", " -5", " -5"},
      {"line end", [](TextWriter& w) { w.endLine(); }, "\r\n", "\r\n", "\r\n"},
      {"sequence", [](TextWriter& w) { w.writeSequence("\x1b[0;5;31m"); }, "\x1b[0;5;31m",
       "\x1b[0;5;31m", "\x1b[0;5;31m"},
  };
  for (const Case& c : cases) {
    for (const auto& [screen, expected] : {std::pair{ScreenCharset::kCp437, c.cp437},
                                           {ScreenCharset::kTerminal, c.terminal},
                                           {ScreenCharset::kUtf8, c.utf8}}) {
      MemorySink sink;
      TextWriter writer;
      writer.openOnConsole(sink, "console", screen);
      c.write(writer);
      // Nothing is closed before this check, so a console writer must hand on each operation by
      // itself.
      EXPECT_EQ(sink.bytes(), expected) << c.what << " " << static_cast<int>(screen);
    }
  }
  // A file gets every byte as it stands.
  MemorySink file;
  TextWriter writer;
  writer.openOnSink(file, "file", false);
  writer.writeText("\x1b[2J\a\x9b", 0);
  writer.writeChar('\r', 0);
  writer.close();
  EXPECT_EQ(file.bytes(), "\x1b[2J\a\x9b\r");
}

TEST(TextWriter, ShowAtOnceHandsEveryOperationOn) {
  MemorySink sink;
  TextWriter writer;
  writer.openOnSink(sink, "console", true);
  writer.writeText("--> ", 0);
  EXPECT_EQ(sink.bytes(), "--> ");
}

}  // namespace
}  // namespace orb
