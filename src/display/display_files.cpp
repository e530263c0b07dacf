#include "display/display_files.h"

#include <cstdint>
#include <optional>

#include "display/bulletin_layout.h"
#include "failure/failure.h"
#include "text_streams/text_writer.h"

namespace orb {
namespace {

// Whether statsName has something after its last '\' or '/', a name and not a folder alone.
bool hasNamePart(std::string_view statsName) {
  return !statsName.empty() && statsName.back() != '\\' && statsName.back() != '/';
}

PreparedFile writeDisplayFile(FileSystem& files, const CallStats& stats, const StatsConfig& config,
                              DisplayKind kind) {
  const FileName name = displayFileName(config, kind == DisplayKind::kAnsi ? ".ans" : ".bbs");
  // "display\.bbs" would be a hidden file the BBS never shows, while the old
  // bulletin stayed on: a name with nothing before its extension names no file.
  if (!hasNamePart(config.statsName.view())) fail(kPathNotFound, "create", name.view());
  TextWriter file;
  file.openForWriting(files, name);
  writeBulletinLayout(file, stats, config, kind);
  return file.closePrepared();
}

// Counts the bytes of a layout, to know a file's size before it is written.
class ByteCount : public ByteSink {
 public:
  void write(std::string_view bytes) override { count += bytes.size(); }
  std::uint64_t count = 0;
};

std::uint64_t displayFileSize(const CallStats& stats, const StatsConfig& config, DisplayKind kind) {
  ByteCount bytes;
  TextWriter file;
  file.openOnSink(bytes, "", false);
  writeBulletinLayout(file, stats, config, kind);
  file.close();
  return bytes.count;
}

}  // namespace

void requireRoomForDisplayFiles(FileSystem& files, const CallStats& stats,
                                const StatsConfig& config, bool withAnsi) {
  const FileName ascii = displayFileName(config, ".bbs");
  const std::optional<FreeSpace> space = files.freeSpaceFor(ascii.view());
  if (!space) return;
  const std::uint64_t sizes[] = {displayFileSize(stats, config, DisplayKind::kAscii),
                                 withAnsi ? displayFileSize(stats, config, DisplayKind::kAnsi) : 0};
  if (!roomFor(*space, sizes)) fail(kDiskWriteError, "write", ascii.view());
}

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
  Replacement* const prepared[] = {ascii.get(), ansi.get()};
  const StepFailure failed = files.publishTogether(std::span(prepared, ansi ? 2 : 1));
  if (failed) fail(failed);
}

}  // namespace orb
