#pragma once
// The start of every run: OrbStats.CFG read back, the callers log opened.

#include "config/stats_config.h"
#include "textio/file_name.h"
#include "textio/file_system.h"
#include "textio/text_reader.h"

namespace orb {

// bbsPath + "\mwork\callers.log", whole however long bbsPath is.
FileName callersLogName(const StatsConfig& config);

// Missing lines give empty texts.
void loadConfigAndOpenLog(FileSystem& files, StatsConfig& config, TextReader& callersLog);

}  // namespace orb
