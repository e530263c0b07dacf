#pragma once
// Files held in memory under their exact names.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_system.h"

namespace orb::testing {

class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string, std::less<>> files;
  std::size_t readPiece = 0;  // 0: each file in one piece
  // Names whose replacement fails when it is put in place, with this code.
  std::map<std::string, int, std::less<>> failingPublish;
  // Names that are read-only: their create fails, and their publish.
  std::set<std::string, std::less<>> readOnly;
  // Names whose file the "disk" takes as whole but holds only so many bytes
  // of, and names whose file it holds with a byte changed: what a read back
  // finds, as on a full disk that reports its writes as whole.
  std::map<std::string, std::size_t, std::less<>> storesShort;
  std::set<std::string, std::less<>> storesChanged;
  // What the drive tells of its free space; none: it tells nothing.
  std::optional<FreeSpace> freeSpace;
  // A file system that keeps no way back to a replaced file.
  bool keepsNoEarlier = false;
  // False: a rename fails on a name that exists, as on DOS. A replacement
  // then lives on the "disk" under the names of files/interrupted_replacement.h:
  // "ORBnnnnn.TMP" while written, the finished name once prepared, the
  // earlier file under the aside name; each is recovered before a replace.
  bool renamesOver = true;
  // Another node's run holds the directory's lock (renamesOver false only).
  bool lockHeldElsewhere = false;
  // This run holds it.
  bool lockHeld = false;
  unsigned temporariesMade = 0;
  // When on: the files after each change, so that a test can cut a run
  // after any of its steps.
  bool recordChanges = false;
  std::vector<std::map<std::string, std::string, std::less<>>> changes;
  void changed() {
    if (recordChanges) changes.push_back(files);
  }
  // Names whose earlier file cannot be moved aside, with this code.
  std::map<std::string, int, std::less<>> failingAside;
  // Names that another program has open, with how many more claims of the
  // earlier file it refuses (in use, 5); kHeldForGood refuses every one.
  static constexpr unsigned kHeldForGood = ~0U;
  std::map<std::string, unsigned, std::less<>> heldOpen;
  // The earlier files this run has claimed now.
  std::set<std::string, std::less<>> claimed;
  // The clock of the waits: the milliseconds paused in all, and whether a
  // claim was held during any of them.
  std::uint64_t pausedMilliseconds = 0;
  bool pausedWhileClaiming = false;

  std::unique_ptr<ByteSource> openForReading(std::string_view name) override;
  std::unique_ptr<Replacement> createReplacement(std::string_view name) override;
  std::optional<FreeSpace> freeSpaceFor(std::string_view) override { return freeSpace; }
  void pause(std::uint32_t milliseconds) override {
    pausedMilliseconds += milliseconds;
    pausedWhileClaiming = pausedWhileClaiming || !claimed.empty();
  }
};

}  // namespace orb::testing
