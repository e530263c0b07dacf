#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/edited_bytes.h"
#include "console/edited_keys.h"

namespace orb {
namespace {

using namespace std::string_literals;

struct Typed {
  std::vector<std::string> entered;  // each line as Enter ended it
  std::string line;                  // line() after the last key
  std::string echo;
};

Typed type(const std::string& keys, bool utf8) {
  TypedBytesEditor editor(utf8);
  Typed typed;
  for (char key : keys) {
    if (editor.feed(static_cast<unsigned char>(key), typed.echo)) {
      typed.entered.emplace_back(editor.line());
    }
  }
  typed.line = editor.line();
  return typed;
}

struct Case {
  std::string keys;
  std::string line;
  std::string echo;
};

void expectTyped(const Case& c, bool utf8) {
  const Typed typed = type(c.keys, utf8);
  EXPECT_EQ(typed.line, c.line) << testing::PrintToString(c.keys);
  EXPECT_EQ(typed.echo, c.echo) << testing::PrintToString(c.keys);
}

TEST(LineEditor, CursorAndFunctionKeysLeaveNoTrace) {
  const Case cases[] = {
      {"ab\x1b[Dc", "abc", "abc"},       // left arrow
      {"a\x1bOAb", "ab", "ab"},          // up arrow in application mode
      {"a\x1b[1;5Cb", "ab", "ab"},       // Ctrl-right
      {"a\x1b[15~b", "ab", "ab"},        // F5
      {"a\x1b[[Ab", "ab", "ab"},         // F1 on the Linux console
      {"a\x1b[?1;2 ~b", "ab", "ab"},     // private parameters and an intermediate
      {"a\x1bxb", "ab", "ab"},           // Alt-x
      {"a\x1b\x1b[Ab", "ab", "ab"},      // Alt-up: ESC ESC [ A
      {"a\x1b", "a", "a"},               // Escape alone
      {"a\x1b\x7f", "", "a\b \b"},       // Escape, then Backspace still erases
      {"a\x1b[1\177b", "b", "a\b \bb"},  // a cut sequence ends at a control code
  };
  for (const Case& c : cases) {
    expectTyped(c, true);
    expectTyped(c, false);
  }
}

TEST(LineEditor, ControlCodesAreIgnored) {
  const Case cases[] = {
      {"\007a\001\tb\000\032\037c"s, "abc", "abc"},  // BEL, Ctrl-A, Tab, NUL, Ctrl-Z
      {"\000"s, "", ""},
  };
  for (const Case& c : cases) {
    expectTyped(c, true);
    expectTyped(c, false);
  }
}

TEST(LineEditor, Utf8KeysAreStoredAsCp437) {
  const Case cases[] = {
      {"\xc3\xbc", "\x81", "\xc3\xbc"},          // ü
      {"a\xc3\xbc\x7f", "a", "a\xc3\xbc\b \b"},  // one Backspace erases both bytes
      {"\xe2\x82\xac", "?", "?"},                // € is not in CP437
      {"\xe2\x98\xba", "?", "?"},                // ☺ is code 1, a control code
      {"\xc2\xa0\xe2\x96\x88", "\xff\xdb", "\xc2\xa0\xe2\x96\x88"},  // NBSP, █
      {"\xc2\233A", "A", "A"},         // C1 CSI in UTF-8 is only ignored
      {"\xc2\x85", "", ""},            // NEL, another C1 control
      {"\xff\xc0\x80", "???", "???"},  // malformed bytes
      {"\xc3\x1b[Db", "?b", "?b"},     // a half ü, then an arrow
      {"\xe2\x82\x7f", "", "?\b \b"},  // Backspace takes back a half €
  };
  for (const Case& c : cases) expectTyped(c, true);
}

TEST(LineEditor, EightBitKeysAreStoredAsTheyAre) {
  const Case cases[] = {
      {"\xc3\xbc", "\xc3\xbc", "\xc3\xbc"},           // two CP437 characters, ├ and ╝
      {"\x81\xe1\xff", "\x81\xe1\xff", "?\xe1\xff"},  // 128 to 159 echo as '?'
      {"\x80\x7f", "", "?\b \b"},
      {"a\233Db", "ab", "ab"},      // 8-bit CSI: left arrow
      {"a\2331;5Cb", "ab", "ab"},   // and Ctrl-right
      {"a\x1b\233Cb", "ab", "ab"},  // ESC, then an 8-bit CSI
  };
  for (const Case& c : cases) expectTyped(c, false);
}

TEST(LineEditor, BackspaceErasesOnlyWhatIsThere) {
  const Case cases[] = {
      {"ab\x08", "a", "ab\b \b"},
      {"ab\177\177\177c", "c", "ab\b \b\b \bc"},
      {"\x08\x7f", "", ""},
  };
  for (const Case& c : cases) {
    expectTyped(c, true);
    expectTyped(c, false);
  }
}

TEST(LineEditor, A126thCharacterIsTheLast) {
  for (bool utf8 : {true, false}) {
    const Typed full = type(std::string(130, 'x'), utf8);
    EXPECT_EQ(full.line, std::string(126, 'x'));
    EXPECT_EQ(full.echo, std::string(126, 'x'));
  }
  std::string umlauts;
  for (int i = 0; i < 130; ++i) umlauts += "\xc3\xbc";
  std::string echo126;
  for (int i = 0; i < 126; ++i) echo126 += "\xc3\xbc";
  const Typed full = type(umlauts + "\177ab\r", true);
  ASSERT_EQ(full.entered.size(), 1u);
  EXPECT_EQ(full.entered[0], std::string(125, '\x81') + "a");
  EXPECT_EQ(full.echo, echo126 + "\b \ba\r\n");  // room for one again after Backspace
}

TEST(LineEditor, EnterEndsTheLineOnceForCrLfOrEither) {
  struct EnterCase {
    std::string keys;
    std::vector<std::string> entered;
    std::string echo;
  } cases[] = {
      {"ab\r", {"ab"}, "ab\r\n"},
      {"ab\n", {"ab"}, "ab\r\n"},
      {"ab\r\ncd\r\n", {"ab", "cd"}, "ab\r\ncd\r\n"},  // CR LF is one Enter
      {"\r\r\n\n", {"", "", ""}, "\r\n\r\n\r\n"},      // LF alone, and CR alone, count
      {"\x1b\r", {""}, "\r\n"},                        // a lone ESC, then Enter
      {"a\x1b[1;\rb\r", {"a", "b"}, "a\r\nb\r\n"},     // Enter cuts a sequence short
      {"\xe2\x82\r", {"?"}, "?\r\n"},                  // and a half character
  };
  for (const EnterCase& c : cases) {
    const Typed typed = type(c.keys, true);
    EXPECT_EQ(typed.entered, c.entered) << testing::PrintToString(c.keys);
    EXPECT_EQ(typed.echo, c.echo) << testing::PrintToString(c.keys);
  }
}

TEST(LineEditor, AFinishedLineStaysUntilTheNextKeyOrReset) {
  TypedBytesEditor editor(true);
  std::string echo;
  const auto typeAll = [&](const std::string& keys) {
    for (char key : keys) EXPECT_FALSE(editor.feed(static_cast<unsigned char>(key), echo));
  };
  typeAll("ab\x1b[");
  editor.reset();  // the half sequence goes too, or A would end it
  EXPECT_EQ(editor.line(), "");
  typeAll("Ax");
  EXPECT_TRUE(editor.feed('\r', echo));
  EXPECT_EQ(editor.line(), "Ax");
  editor.reset();
  typeAll("\n");  // the LF of CR LF, even after reset()
  typeAll("z");
  EXPECT_TRUE(editor.feed('\n', echo));
  EXPECT_EQ(editor.line(), "z");
  typeAll("y");  // the next key begins a new line by itself
  EXPECT_EQ(editor.line(), "y");
  EXPECT_EQ(echo, "abAx\r\nz\r\ny");  // reset() echoes nothing
}

// Keys as a keyboard of keys delivers them: the character of each, 0 for
// those that give none.
class KeysTyped : public KeyPresses {
 public:
  explicit KeysTyped(std::u32string keys) : keys_(std::move(keys)) {}
  EditKey nextKey() override {
    if (next_ == keys_.size()) throw std::string("no key left");
    return keyOfUnicode(keys_[next_++]);
  }

 private:
  std::u32string keys_;
  std::size_t next_ = 0;
};

struct ScreenBytes : ByteSink {
  void write(std::string_view more) override { bytes += more; }
  std::string bytes;
};

// The same rules as for typed bytes: arrows, Esc, Tab and Ctrl-A leave no
// trace, Backspace erases, 126 characters at most, Enter ends the line.
TEST(EditedLines, KeysAreEditedAsTypedBytesAre) {
  const std::u32string line1 = U"ab\0c\bd\t\1e\x1b\0\u00FC\u20AC\r"s;
  const std::u32string line2 = std::u32string(130, U'x') + U"\r";
  KeysTyped keys(line1 + line2 + U"\n");
  ScreenBytes screen;
  EditedKeyLines lines(keys, screen, ScreenCharset::kCp437);
  EXPECT_EQ(lines.next(), "abde\x81?\r\n");
  EXPECT_EQ(lines.next(), std::string(126, 'x') + "\r\n");
  EXPECT_EQ(lines.next(), "\r\n");  // LF is Enter too
  EXPECT_EQ(screen.bytes, "abc\b \bde\x81?\r\n" + std::string(126, 'x') + "\r\n\r\n");

  KeysTyped umlaut(U"\u00FC\r");
  ScreenBytes terminal;
  EditedKeyLines onUtf8(umlaut, terminal, ScreenCharset::kUtf8);
  EXPECT_EQ(onUtf8.next(), "\x81\r\n");
  EXPECT_EQ(terminal.bytes, "\xc3\xbc\r\n");
}

// A PC keyboard's codes (DOS's BIOS) go into the editor as they are; each
// must be the key its Unicode character is, as on Windows.
TEST(EditedLines, Cp437KeysAreTheKeysOfTheirCharacters) {
  for (unsigned code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    const EditKey direct = keyOfCp437(byte);
    const EditKey viaUnicode = keyOfUnicode(code < 0x80 ? code : unicodeOfCp437(byte));
    EXPECT_EQ(direct.kind, viaUnicode.kind) << code;
    EXPECT_EQ(direct.code, viaUnicode.code) << code;
  }
}

}  // namespace
}  // namespace orb
