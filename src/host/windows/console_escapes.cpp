/*
 * Cuts a byte stream into runs of text and whole CSI sequences, and works out the cell attribute
 * that an SGR sequence leaves. Bytes held back by one feed are put before those of the next, and
 * split hands the parts on in stream order. Only pending_ lasts between calls, so a splitter must
 * get its stream's writes in order.
 */
#include "host/windows/console_escapes.h"

namespace orb {
namespace {

constexpr char kEscape = '\x1b';
// "ESC [ 0 ; 5 ; 97 m" is 9 bytes; anything much longer is no sequence of ours.
constexpr std::size_t kLongestHeldSequence = 32;

// ANSI colours 0 to 7 (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr std::uint16_t kPcOfAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint16_t kForegroundBits = 0x0F;

bool isParameterByte(char c) {
  return c >= 0x30 && c <= 0x3F;
}

bool isFinalByte(char c) {
  return c >= 0x40 && c <= 0x7E;
}

// An empty parameter is 0; one that is not a plain number is none of ours (-1).
int parameterValue(std::string_view field) {
  int value = 0;
  for (const char c : field) {
    // Tested before the digit is added, so value stays at or below 10009 and a long run of digits
    // cannot overflow.
    if (c < '0' || c > '9' || value > 1000) return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void SequenceSplitter::feed(std::string_view bytes, ScreenParts& parts) {
  if (pending_.empty()) {
    split(bytes, parts);
    return;
  }
  // Joined before the clear, as split may fill pending_ again; the views passed to parts point
  // into this local and end with the call.
  const std::string joined = pending_ + std::string(bytes);
  pending_.clear();
  split(joined, parts);
}

void SequenceSplitter::split(std::string_view bytes, ScreenParts& parts) {
  std::size_t textStart = 0;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (bytes[i] != kEscape) {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    const bool csi = end < bytes.size() && bytes[end] == '[';
    if (csi) {
      ++end;
      while (end < bytes.size() && isParameterByte(bytes[end])) ++end;
    }
    const bool cutOff = end >= bytes.size();
    // After "x ESC [ 0 ; 3" the x goes out and 5 bytes wait; from 33 bytes on, the ESC is taken as
    // text.
    if (cutOff && bytes.size() - i <= kLongestHeldSequence) {
      if (i > textStart) parts.text(bytes.substr(textStart, i - textStart));
      pending_ = bytes.substr(i);
      return;
    }
    if (!csi || cutOff || !isFinalByte(bytes[end])) {
      ++i;  // the ESC is text
      continue;
    }
    if (i > textStart) parts.text(bytes.substr(textStart, i - textStart));
    parts.sequence(bytes.substr(i + 2, end - i - 2), bytes[end], bytes.substr(i, end + 1 - i));
    i = end + 1;
    textStart = i;
  }
  if (bytes.size() > textStart) parts.text(bytes.substr(textStart));
}

std::uint16_t attributeAfterSgr(std::uint16_t current, std::uint16_t starting,
                                std::string_view parameters) {
  std::uint16_t attribute = current;
  for (;;) {
    const std::size_t separator = parameters.find(';');
    const std::string_view field = parameters.substr(0, separator);
    const int value = parameterValue(field);
    const auto foreground = [&](std::uint16_t pcColour) {
      attribute = static_cast<std::uint16_t>((attribute & ~kForegroundBits) | pcColour);
    };
    if (value == 0) {
      attribute = starting;
    } else if (value >= 30 && value <= 37) {
      foreground(kPcOfAnsiColour[value - 30]);
    } else if (value >= 90 && value <= 97) {
      foreground(static_cast<std::uint16_t>(8 + kPcOfAnsiColour[value - 90]));
    }
    if (separator == std::string_view::npos) return attribute;
    // Reached only with a separator found: npos + 1 would wrap to 0 and the loop would never end.
    parameters.remove_prefix(separator + 1);
  }
}

}  // namespace orb
