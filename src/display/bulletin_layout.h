#pragma once
// The statistics screen of the display files: three boxes drawn with the
// double-line characters of code page 437. The ASCII and the ANSI file share
// this one layout; only the ANSI file gets its colour sequences.

#include <cstddef>

#include "config/stats_config.h"
#include "log/call_stats.h"
#include "textio/text_writer.h"

namespace orb {

enum class DisplayKind { kAscii, kAnsi };

// Sizes that hold whenever every count fits its field: the ASCII screen is
// this many bytes besides its three title lines; the ANSI screen adds 209
// colour sequences of 7 bytes and a last line end.
inline constexpr std::size_t kAsciiBytesBesideTitles = 2308;
inline constexpr std::size_t kAnsiColourSequences = 209;
inline constexpr std::size_t kColourSequenceBytes = 7;
inline constexpr std::size_t kAnsiExtraBytes = kAnsiColourSequences * kColourSequenceBytes + 2;

// Writes the whole screen, L1 to L33, and for ANSI the closing colour line.
void writeBulletinLayout(TextWriter& file, const CallStats& stats, const StatsConfig& config,
                         DisplayKind kind);

// The field that centres a title of `length` characters on an 80-column line.
int centreWidth(std::size_t length);

}  // namespace orb
