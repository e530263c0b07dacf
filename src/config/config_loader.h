#pragma once
// The start of every run: OrbStats.CFG read back, and the callers log it names.

#include "config/stats_config.h"
#include "files/file_system.h"
#include "text/file_name.h"
#include "text_streams/text_reader.h"

namespace orb {

// bbsPath + "\mwork\callers.log", whole however long bbsPath is.
FileName callersLogName(const StatsConfig& config);

// The five lines of OrbStats.CFG; missing lines give empty texts.
StatsConfig loadConfig(FileSystem& files);

}  // namespace orb
