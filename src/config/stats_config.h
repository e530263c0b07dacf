#pragma once
// The five values of OrbStats.CFG, one per line in this order.

#include <string_view>

#include "text/text.h"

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

}  // namespace orb
