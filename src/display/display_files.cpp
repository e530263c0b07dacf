#include "display/display_files.h"

#include "display/display_screen.h"
#include "textio/text_writer.h"

namespace orb {
namespace {

void writeDisplayFile(FileSystem& files, const CallStats& stats, const StatsConfig& config,
                      DisplayKind kind) {
  TextWriter file;
  file.openForWriting(files, displayFileName(config, kind == DisplayKind::kAnsi ? ".ans" : ".bbs"));
  writeDisplayScreen(file, stats, config, kind);
  file.close();
}

}  // namespace

FileName displayFileName(const StatsConfig& config, std::string_view extension) {
  return joinFileName({config.bbsPath, "\\display\\", config.statsName, extension});
}

void writeAsciiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                       const StatsConfig& config) {
  setTextColour(console, 3);
  console.screen.writeText("Now generating ASCII display ...", 0);
  console.screen.endLine();
  writeDisplayFile(files, stats, config, DisplayKind::kAscii);
}

void writeAnsiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                      const StatsConfig& config) {
  setTextColour(console, 5);
  console.screen.writeText("Now generating ANSI display . . . ", 0);
  console.screen.endLine();
  setTextColour(console, 7);
  writeDisplayFile(files, stats, config, DisplayKind::kAnsi);
}

}  // namespace orb
