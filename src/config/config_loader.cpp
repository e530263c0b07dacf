/*
 * Fills the configuration by position, one line per field, and joins the log's path from it.
 */
#include "config/config_loader.h"

namespace orb {

FileName callersLogName(const StatsConfig& config) {
  return joinFileName({config.bbsPath, kCallersLogSuffix});
}

StatsConfig loadConfig(FileSystem& files) {
  StatsConfig config;
  TextReader file;
  file.openForReading(files, FileName(kConfigFileName));
  for (LongText* field :
       {&config.bbsPath, &config.sysopName, &config.bbsName, &config.statsName, &config.ansiFlag}) {
    file.readField(*field);
    // Drops what readField left of an overlong line, so the next field starts on its own line.
    file.skipLine();
  }
  return config;
}

}  // namespace orb
