/*
 * Translates characters and strings between code page 437 and Unicode, with one table of 256
 * glyphs behind both directions. Towards Unicode a code indexes the table; the way back is a
 * binary search in a second array, which is filtered and sorted from the first at compile time, so
 * the two cannot disagree. Static assertions stop the build when a change to the table breaks what
 * the lookups rely on. The string functions take their input one character at a time through these
 * lookups, while console output chooses between glyph, raw byte and question mark. All shared data
 * is constant, so calls need no order.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "text/utf8.h"

namespace orb {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> kUnicodeOfCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00  ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08 ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10 ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18 ↑ ↓ → ← ∟ ↔ ▲ ▼
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78 ... ⌂
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80 Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88 ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90 É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98 ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0 á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8 ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0 ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8 ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0 └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8 ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0 ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8 ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0 α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8 Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0 ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8 ° ∙ · √ ⁿ ² ■ NBSP
};
// clang-format on

struct CodeOfGlyph {
  // The sort and search key.
  char32_t glyph;
  unsigned char code;
};

// Every glyph outside ASCII (those of 128 to 255, of the control codes and ⌂)
// sorted by Unicode value, made from the table above at compile time.
constexpr std::size_t countNonAsciiGlyphs() {
  std::size_t n = 0;
  // The same bound as the early return in cp437OfUnicode: what that answers without a search is
  // left out here.
  for (char32_t glyph : kUnicodeOfCp437) n += glyph >= 0x80 ? 1 : 0;
  return n;
}

// 31 control glyphs, ⌂ and the 128 upper codes make 160. It has to be a constant because it sizes
// the array.
constexpr std::size_t kNonAsciiGlyphs = countNonAsciiGlyphs();

constexpr std::array<CodeOfGlyph, kNonAsciiGlyphs> sortedNonAsciiGlyphs() {
  std::array<CodeOfGlyph, kNonAsciiGlyphs> sorted{};
  std::size_t n = 0;
  for (std::size_t code = 0; code < kUnicodeOfCp437.size(); ++code) {
    // Must stay the condition of countNonAsciiGlyphs, or the array would end in empty entries or
    // overflow.
    if (kUnicodeOfCp437[code] >= 0x80) {
      sorted[n++] = {kUnicodeOfCp437[code], static_cast<unsigned char>(code)};
    }
  }
  // Table order is not Unicode order: code 1 gives U+263A, code 128 the smaller U+00C7. The binary
  // search needs this ascending order.
  std::sort(sorted.begin(), sorted.end(),
            [](CodeOfGlyph a, CodeOfGlyph b) { return a.glyph < b.glyph; });
  return sorted;
}

constexpr std::array<CodeOfGlyph, kNonAsciiGlyphs> kCodeOfGlyph = sortedNonAsciiGlyphs();

// cp437OfUnicode returns ASCII without a look at the table, which is right only while these
// entries equal their index.
constexpr bool asciiMapsToItself() {
  for (char32_t c = 0x20; c < 0x7F; ++c) {
    if (kUnicodeOfCp437[c] != c) return false;
  }
  return true;
}

// Comparing neighbours is enough because the array is sorted, so equal glyphs would lie side by
// side.
constexpr bool glyphsAreDistinct() {
  for (std::size_t i = 1; i < kCodeOfGlyph.size(); ++i) {
    if (kCodeOfGlyph[i - 1].glyph == kCodeOfGlyph[i].glyph) return false;
  }
  return true;
}

static_assert(asciiMapsToItself(), "32 to 126 are ASCII");
static_assert(kNonAsciiGlyphs == 160, "only code 0 and 32 to 126 have ASCII glyphs");
// With a glyph entered twice, the search would find one of its codes and the other would not
// survive a round trip.
static_assert(glyphsAreDistinct(), "no glyph stands for two codes");

}  // namespace

char32_t unicodeOfCp437(unsigned char code) {
  return kUnicodeOfCp437[code];
}

int cp437OfUnicode(char32_t c) {
  // Two characters can give one code: U+007F returns 127 here, and U+2302 finds 127 by the search.
  if (c < 0x80) return static_cast<int>(c);
  const auto* found =
      std::lower_bound(kCodeOfGlyph.begin(), kCodeOfGlyph.end(), c,
                       [](CodeOfGlyph entry, char32_t wanted) { return entry.glyph < wanted; });
  // The search stops at the first glyph not below the wanted one. For U+20AC that is U+2190, which
  // differs, so the answer is -1. Above U+266B, the largest glyph, it stops at the end, which must
  // be tested before it is read.
  if (found == kCodeOfGlyph.end() || found->glyph != c) return -1;
  return found->code;
}

void appendUtf8OfCp437(std::string& out, unsigned char code) {
  appendUtf8(out, kUnicodeOfCp437[code]);
}

// NOLINTBEGIN(bugprone-branch-clone): each case of a shown or replaced code keeps its reason
void appendVisibleOnConsole(std::string& out, unsigned char code, ScreenCharset screen) {
  // Tested first, since the UTF-8 branch would write code 1 as ☺.
  if (isControlCode(code)) {
    out += '?';
  } else if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (screen == ScreenCharset::kUtf8) {
    appendUtf8OfCp437(out, code);
  } else if (screen == ScreenCharset::kTerminal && code < 0xA0) {
    out += '?';
  } else {
    // Reached by 128 to 255 for kCp437, and by 160 to 255 for kTerminal.
    out += static_cast<char>(code);
  }
}
// NOLINTEND(bugprone-branch-clone)

std::string visibleOnConsole(std::string_view text, ScreenCharset screen) {
  std::string shown;
  // Only a lower bound for UTF-8, where a glyph takes two or three bytes.
  shown.reserve(text.size());
  for (char c : text) appendVisibleOnConsole(shown, static_cast<unsigned char>(c), screen);
  return shown;
}

std::u16string utf16OfCp437(std::string_view text) {
  std::u16string utf16;
  utf16.reserve(text.size());
  for (const char c : text) {
    // Where char is signed, 0x81 would be negative and pass the test for codes below 128.
    const auto code = static_cast<unsigned char>(c);
    // Through the table, a line feed would turn into U+25D9.
    utf16 += code < 128 ? static_cast<char16_t>(code) : static_cast<char16_t>(unicodeOfCp437(code));
  }
  return utf16;
}

std::string cp437OfUtf16(std::u16string_view text) {
  const auto isHighSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto isLowSurrogate = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  std::string codes;
  codes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length is checked before the next unit is read. A half without its partner goes to the
    // lookup, finds no glyph and becomes '?' by itself.
    if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      codes += '?';  // past U+FFFF: nothing in code page 437
      ++i;
      continue;
    }
    const int code = cp437OfUnicode(static_cast<char32_t>(text[i]));
    codes += code < 0 ? '?' : static_cast<char>(code);
  }
  return codes;
}

}  // namespace orb
