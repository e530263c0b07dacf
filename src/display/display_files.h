#pragma once
// The display files in the BBS's display directory, each with its console notice.

#include <memory>

#include "config/stats_config.h"
#include "console/console.h"
#include "files/file_system.h"
#include "log/call_stats.h"
#include "text/file_name.h"

namespace orb {

// bbsPath + "\display\" + statsName + extension, joined whole.
FileName displayFileName(const StatsConfig& config, std::string_view extension);

// A display file written and on the disk, put in place by publishDisplayFiles
// together with its twin; dropped unpublished, it leaves the earlier file.
using PreparedFile = std::unique_ptr<Replacement>;

// Before either display file is written, on a drive whose host tells its
// free space: without room for both (`withAnsi`: the ANSI one too), the run
// ends with 101, as a disk that takes writes as whole without room for them
// would leave the files short.
void requireRoomForDisplayFiles(FileSystem& files, const CallStats& stats,
                                const StatsConfig& config, bool withAnsi);

// Leaves console colour 3 set.
[[nodiscard]] PreparedFile writeAsciiDisplay(Console& console, FileSystem& files,
                                             const CallStats& stats, const StatsConfig& config);
// Leaves console colour 7 set.
[[nodiscard]] PreparedFile writeAnsiDisplay(Console& console, FileSystem& files,
                                            const CallStats& stats, const StatsConfig& config);

// Both files (or the ASCII one alone, when `ansi` is empty) in place, or
// neither: a failure leaves both earlier files.
void publishDisplayFiles(FileSystem& files, const PreparedFile& ascii, const PreparedFile& ansi);

}  // namespace orb
