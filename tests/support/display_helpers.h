#pragma once
// The display screen in memory, and its ANSI form read back without colour.

#include <cstddef>
#include <string>

#include "display/bulletin_layout.h"
#include "memory_streams.h"
#include "text_streams/text_writer.h"

namespace orb::testing {

// Sizes that hold whenever every count fits its field: the ASCII screen is
// this many bytes besides its three title lines; the ANSI screen adds 209
// colour sequences of 7 bytes and a last line end.
inline constexpr std::size_t kAsciiBytesBesideTitles = 2308;
inline constexpr std::size_t kAnsiColourSequences = 209;
inline constexpr std::size_t kColourSequenceBytes = 7;
inline constexpr std::size_t kAnsiExtraBytes = kAnsiColourSequences * kColourSequenceBytes + 2;

inline std::string screenOf(const CallStats& stats, const StatsConfig& config, DisplayKind kind) {
  MemorySink sink;
  TextWriter writer;
  writer.openOnSink(sink, "display", false);
  writeBulletinLayout(writer, stats, config, kind);
  writer.close();
  return sink.bytes();
}

// Every colour sequence the ANSI file holds is ESC [ digit ; digit digit m:
// 7 bytes from each ESC.
inline std::string withoutColourSequences(const std::string& ansi) {
  std::string plain;
  for (std::size_t i = 0; i < ansi.size(); ++i) {
    if (ansi[i] == '\x1b') {
      i += 6;
      continue;
    }
    plain += ansi[i];
  }
  return plain;
}

inline std::size_t countColourSequences(const std::string& ansi) {
  std::size_t count = 0;
  for (char c : ansi) count += c == '\x1b';
  return count;
}

}  // namespace orb::testing
