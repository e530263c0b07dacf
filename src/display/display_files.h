#pragma once
// The display files in the BBS's display directory, each with its console notice.

#include "config/stats_config.h"
#include "log/call_stats.h"
#include "textio/console.h"
#include "textio/file_name.h"
#include "textio/file_system.h"

namespace orb {

// bbsPath + "\display\" + statsName + extension, joined whole.
FileName displayFileName(const StatsConfig& config, std::string_view extension);

// Leaves console colour 3 set.
void writeAsciiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                       const StatsConfig& config);
// Leaves console colour 7 set.
void writeAnsiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                      const StatsConfig& config);

}  // namespace orb
