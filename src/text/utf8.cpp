#include "text/utf8.h"

namespace orb {
namespace {

void put(Utf8Output& out, char32_t c) {
  out.chars[out.count++] = c;
}

}  // namespace

Utf8Output Utf8Decoder::feed(unsigned char byte) {
  Utf8Output out;
  if (pending > 0) {
    if (byte >= lowest && byte <= highest) {
      value = (value << 6) | (byte & 0x3Fu);
      lowest = 0x80;
      highest = 0xBF;
      if (--pending == 0) put(out, value);
      return out;
    }
    // Broken off: the part so far is one U+FFFD, and the byte starts afresh.
    pending = 0;
    put(out, kReplacementCharacter);
  }
  lowest = 0x80;
  highest = 0xBF;
  if (byte < 0x80) {
    put(out, byte);
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    pending = 1;
    value = byte & 0x1Fu;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    pending = 2;
    value = byte & 0x0Fu;
    if (byte == 0xE0) lowest = 0xA0;   // below: overlong
    if (byte == 0xED) highest = 0x9F;  // above: surrogates
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    pending = 3;
    value = byte & 0x07u;
    if (byte == 0xF0) lowest = 0x90;   // below: overlong
    if (byte == 0xF4) highest = 0x8F;  // above: past U+10FFFF
  } else {
    // A stray continuation byte, or C0, C1 and F5 to FF, which never start a character.
    put(out, kReplacementCharacter);
  }
  return out;
}

void appendUtf8(std::string& out, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementCharacter;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace orb
