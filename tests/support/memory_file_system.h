#pragma once
// Files held in memory under their exact names.

#include <cstdint>
#include <map>
#include <memory>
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
  unsigned temporariesMade = 0;

  // The folder locks: the lock files of this run's locks; a second holder,
  // another run, that holds `otherHolder` for `otherHolderPauses` more
  // pauses (kForGood: never gives it up); whether a lock can be made at all.
  // A held lock's file is among `files` as an empty file, as on a disk.
  static constexpr unsigned kForGood = ~0u;
  std::set<std::string, std::less<>> locksHeld;
  std::string otherHolder;
  unsigned otherHolderPauses = 0;
  bool locksMade = true;
  unsigned lockTries = 0;
  // Names whose rename or removal the recovery is refused, with this code.
  std::map<std::string, int, std::less<>> failingRecovery;
  // The clock of the waits: each pause moves it on, and nothing else.
  std::int64_t now = 0;
  unsigned pauses = 0;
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
  // Whether a claim was held during any pause.
  bool pausedWhileClaiming = false;

  std::unique_ptr<ByteSource> openForReading(std::string_view name) override;
  std::unique_ptr<Replacement> createReplacement(std::string_view name) override;
  LockTry tryLock(std::string_view lockFile) override;
  void releaseLock(std::string_view lockFile) noexcept override;
  void removeTemporaryFilesBeside(std::string_view name) override;
  std::int64_t millisecondsNow() override { return now; }
  void pause(unsigned milliseconds) override;
  std::optional<FreeSpace> freeSpaceFor(std::string_view) override { return freeSpace; }
};

// A run's pair just before it is published: "new 1" and "new 2" written
// and prepared, each beside its earlier file.
struct PreparedPair {
  std::unique_ptr<Replacement> first;
  std::unique_ptr<Replacement> second;

  [[nodiscard]] StepFailure publish(FileSystem& files) const {
    Replacement* const pair[] = {first.get(), second.get()};
    return files.publishTogether(pair);
  }
};

inline PreparedPair preparedPair(FileSystem& files, std::string_view first,
                                 std::string_view second) {
  PreparedPair pair{files.createReplacement(first), files.createReplacement(second)};
  pair.first->write("new 1");
  pair.second->write("new 2");
  pair.first->prepare();
  pair.second->prepare();
  return pair;
}

}  // namespace orb::testing
