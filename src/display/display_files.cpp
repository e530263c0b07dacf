#include "display/display_files.h"

#include "display/bulletin_layout.h"
#include "textio/text_writer.h"

namespace orb {
namespace {

PreparedFile writeDisplayFile(FileSystem& files, const CallStats& stats, const StatsConfig& config,
                              DisplayKind kind) {
  TextWriter file;
  file.openForWriting(files, displayFileName(config, kind == DisplayKind::kAnsi ? ".ans" : ".bbs"));
  writeBulletinLayout(file, stats, config, kind);
  return file.closePrepared();
}

}  // namespace

FileName displayFileName(const StatsConfig& config, std::string_view extension) {
  return joinFileName({config.bbsPath, "\\display\\", config.statsName, extension});
}

PreparedFile writeAsciiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                               const StatsConfig& config) {
  setTextColour(console, 3);
  console.output.writeText("Now generating ASCII display ...", 0);
  console.output.endLine();
  return writeDisplayFile(files, stats, config, DisplayKind::kAscii);
}

PreparedFile writeAnsiDisplay(Console& console, FileSystem& files, const CallStats& stats,
                              const StatsConfig& config) {
  setTextColour(console, 5);
  console.output.writeText("Now generating ANSI display . . . ", 0);
  console.output.endLine();
  setTextColour(console, 7);
  return writeDisplayFile(files, stats, config, DisplayKind::kAnsi);
}

void publishDisplayFiles(FileSystem& files, const PreparedFile& ascii, const PreparedFile& ansi) {
  ByteSink* const prepared[] = {ascii.get(), ansi.get()};
  files.publishTogether(std::span(prepared, ansi ? 2 : 1));
}

}  // namespace orb
