#pragma once
// UTF-8 one byte at a time, as a keyboard delivers it. Only well-formed
// characters come out: overlong forms, surrogates and anything past U+10FFFF
// become U+FFFD, as does a sequence that another byte breaks off.

#include <array>
#include <cstddef>
#include <string>

namespace orb {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// What one byte gives: nothing while a character is still incomplete, else up
// to two characters. Two come when the byte breaks off a sequence: U+FFFD for
// the broken part, then what the byte gives by itself (an ESC or a CR must not
// be lost to a half-typed character). Iterate it with a range-for.
struct Utf8Output {
  std::array<char32_t, 2> chars{};
  std::size_t count = 0;

  const char32_t* begin() const { return chars.data(); }
  const char32_t* end() const { return chars.data() + count; }
};

struct Utf8Decoder {
  Utf8Output feed(unsigned char byte);
  // Forgets a character begun; it gives nothing.
  void reset() { pending = 0; }

  // The continuation bytes still to come, the bits so far, and the range the
  // next byte must lie in (narrower after some lead bytes, which is how
  // overlong forms, surrogates and values past U+10FFFF are refused).
  int pending = 0;
  char32_t value = 0;
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
};

// The UTF-8 bytes of a character; one that is no Unicode scalar value
// (a surrogate or past U+10FFFF) is written as U+FFFD.
void appendUtf8(std::string& out, char32_t c);

}  // namespace orb
