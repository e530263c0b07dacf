#pragma once
// The statistics screen of the display files: three boxes drawn with the
// double-line characters of code page 437. The ASCII and the ANSI file share
// this one layout; only the ANSI file gets its colour sequences.

#include <cstddef>

#include "config/stats_config.h"
#include "log/call_stats.h"
#include "text_streams/text_writer.h"

namespace orb {

enum class DisplayKind { kAscii, kAnsi };

// Writes the whole screen, L1 to L33, and for ANSI the closing colour line.
void writeBulletinLayout(TextWriter& file, const CallStats& stats, const StatsConfig& config,
                         DisplayKind kind);

// The field that centres a title of `length` characters on an 80-column line.
int centreWidth(std::size_t length);

}  // namespace orb
