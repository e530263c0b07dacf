#pragma once
// The five values of OrbStats.CFG, one per line in this order.

#include <string_view>

#include "textio/console.h"
#include "textio/file_system.h"
#include "textio/text.h"
#include "textio/text_reader.h"

namespace orb {

struct StatsConfig {
  LongText bbsPath;
  LongText sysopName;
  LongText bbsName;
  LongText statsName;
  LongText ansiFlag;  // exactly "Y": write the ANSI display file too
};

inline constexpr std::string_view kConfigFileName = "OrbStats.CFG";
inline constexpr std::string_view kCallersLogSuffix = "\\mwork\\callers.log";

// Asks the five questions and writes OrbStats.CFG, which takes the place of
// an earlier one only once all five lines are written.
void runConfigureDialog(Console& console, FileSystem& files);

// Reads OrbStats.CFG (missing lines give empty texts) and opens the callers log.
void loadConfigAndOpenLog(FileSystem& files, StatsConfig& config, TextReader& callersLog);

}  // namespace orb
