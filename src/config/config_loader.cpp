#include "config/config_loader.h"

namespace orb {

void loadConfigAndOpenLog(FileSystem& files, StatsConfig& config, TextReader& callersLog) {
  TextReader file;
  file.openForReading(files, kConfigFileName);
  for (LongText* field :
       {&config.bbsPath, &config.sysopName, &config.bbsName, &config.statsName, &config.ansiFlag}) {
    file.readField(*field);
    file.skipLine();
  }
  callersLog.openForReading(files, joinTexts(config.bbsPath, kCallersLogSuffix));
}

}  // namespace orb
