#include "app/program.h"

#include "app/screens.h"
#include "config/config_loader.h"
#include "config/configure_dialog.h"
#include "config/stats_config.h"
#include "display/display_files.h"
#include "log/call_stats.h"
#include "log/scanner.h"

namespace orb {
namespace {

enum class Mode { kConfigure, kRun, kUsage };

Mode modeFor(std::string_view firstArgument) {
  const char first = firstArgument.empty() ? '\0' : upperCase(firstArgument.front());
  if (first == 'C') return Mode::kConfigure;
  if (first == 'R') return Mode::kRun;
  return Mode::kUsage;
}

void runStatistics(Console& console, FileSystem& files, CallStats& stats) {
  const StatsConfig config = loadConfig(files);
  TextReader callersLog;
  callersLog.openForReading(files, callersLogName(config));
  showRunBanner(console);
  scanCallersLog(callersLog, stats);
  showDateRange(console, stats.firstDate, stats.lastDate);
  writeAsciiDisplay(console, files, stats, config);
  console.screen.endLine();
  if (config.ansiFlag.view() == "Y") writeAnsiDisplay(console, files, stats, config);
  console.screen.endLine();
  console.screen.writeText("Stats files complete.", 0);
  console.screen.endLine();
}

}  // namespace

void runOrbStats(std::string_view firstArgument, Console& console, FileSystem& files) {
  clearScreen(console);
  console.screen.endLine();
  console.screen.endLine();

  CallStats stats;
  resetCallStats(stats);

  switch (modeFor(firstArgument)) {
    case Mode::kConfigure:
      runConfigureDialog(console, files);
      break;
    case Mode::kRun:
      runStatistics(console, files, stats);
      break;
    case Mode::kUsage:
      showUsageScreen(console);
      break;
  }
  showFarewell(console);
}

}  // namespace orb
