#include "app/program.h"

#include <algorithm>

#include "app/console_screens.h"
#include "config/config_loader.h"
#include "config/configure_dialog.h"
#include "config/stats_config.h"
#include "console/interruption.h"
#include "display/display_files.h"
#include "files/folder_lock.h"
#include "log/call_stats.h"
#include "split_scan/split_scan.h"

namespace orb {
namespace {

enum class Mode { kConfigure, kRun, kUsage };

Mode modeFor(std::string_view firstArgument) {
  const char first = firstArgument.empty() ? '\0' : upperCase(firstArgument.front());
  if (first == 'C') return Mode::kConfigure;
  if (first == 'R') return Mode::kRun;
  return Mode::kUsage;
}

void runStatistics(Console& console, FileSystem& files, int processors) {
  const StatsConfig config = loadConfig(files);
  // One run at a time in the display folder, from before the log is read
  // until the pair is in place (given up last, after the files' own ends):
  // the run that starts last shows the newest log.
  const FolderLock lock = holdFolderLock(
      files, folderLockOf(displayFileName(config, ".bbs").view()), [&] { showLockWait(console); });
  TextReader callersLog;
  const FileName logName = callersLogName(config);
  callersLog.openOnSource(watchedForBreakKey(files.openForReading(logName.view()), *console.device),
                          logName.view());
  showRunBanner(console);
  const CallStats stats = scanCallersLogOnThreads(callersLog, scanThreadsFor(processors));
  showDateRange(console, stats.firstDate, stats.lastDate);
  // Both files are written and on the disk before either takes its place, so
  // a failure never leaves a new bulletin beside an old one.
  const bool withAnsi = config.ansiFlag.view() == "Y";
  requireRoomForDisplayFiles(files, stats, config, withAnsi);
  const PreparedFile ascii = writeAsciiDisplay(console, files, stats, config);
  console.output.endLine();
  PreparedFile ansi;
  if (withAnsi) ansi = writeAnsiDisplay(console, files, stats, config);
  console.output.endLine();
  publishDisplayFiles(files, ascii, ansi);
  console.output.writeText("Stats files complete.", 0);
  console.output.endLine();
}

// What a configure cut short left beside OrbStats.CFG (DOS names its
// temporary files by no process, so only a lock holder may remove them) goes
// under the folder's lock, given up before the first question: no run waits
// on a SysOp's typing.
void sweepBesideConfig(Console& console, FileSystem& files) {
  const FolderLock sweep =
      holdFolderLock(files, folderLockOf(kConfigFileName), [&] { showLockWait(console); });
}

}  // namespace

int scanThreadsFor(int processors) {
  // Beyond this many the copies out of the page cache, not the CPUs, set the
  // pace, and each thread's read buffer adds to the memory.
  constexpr int kMostThreads = 32;
  return std::clamp(processors, 1, kMostThreads);
}

void runOrbStats(std::string_view firstArgument, Console& console, FileSystem& files,
                 int processors) {
  clearScreen(console);
  console.output.endLine();
  console.output.endLine();

  switch (modeFor(firstArgument)) {
    case Mode::kConfigure:
      sweepBesideConfig(console, files);
      runConfigureDialog(console, files);
      break;
    case Mode::kRun:
      runStatistics(console, files, processors);
      break;
    case Mode::kUsage:
      showUsageScreen(console);
      break;
  }
  showFarewell(console);
}

}  // namespace orb
