#pragma once
// Where named files come from: the host's file system, or memory in tests.
// Names are the program's own DOS names; mapping them is the host's business.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "files/free_space.h"
#include "files/replacement.h"
#include "text/byte_stream.h"

namespace orb {

// What a try at a folder's lock found.
enum class LockTry {
  kTaken,          // held by this run now
  kHeldElsewhere,  // another run, on this machine or another, holds it
  kNotMade,        // no lock can be made there (the folder takes no new file, say)
  kRefused,        // its file is there but cannot be held (not a plain file, not readable)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; a failure ends the program by the failure rule.
  virtual std::unique_ptr<ByteSource> openForReading(std::string_view name) = 0;
  // A new file that takes the place of `name` only when committed; until then
  // an earlier file of that name stays as it was. On every host alike: a name
  // that is a symbolic link is replaced at the link's target, the link
  // staying; the replaced file's attributes carry over (the mode bits on
  // POSIX, the hidden, system and archive attributes on Windows and DOS); a
  // read-only target fails with 5 (beginReplacement), a file that reads back
  // other than written with 101 (Replacement::prepare); stale temporary
  // files beside it are removed first (files/temporary_file_rules.h). Where
  // a rename replaces no file (DOS), what a cut run left is put right first
  // under the folder's lock, and a lock another node's run holds fails with 5
  // (files/interrupted_replacement.h).
  virtual std::unique_ptr<Replacement> createReplacement(std::string_view name) = 0;
  // The free space of the drive that `name` would be written on, where the
  // host tells it; none where a full disk fails the write itself.
  virtual std::optional<FreeSpace> freeSpaceFor(std::string_view name) {
    (void)name;
    return std::nullopt;
  }
  // Puts prepared replacements in place together, all or none: the earlier
  // files claimed first (claimTogether, waiting while another program has
  // one open), then publishInOrder, which a host performs with Ctrl-C held
  // back. Returns what failed, for the caller to report.
  [[nodiscard]] StepFailure publishTogether(std::span<Replacement* const> prepared);

  // The host's part of a folder's lock (files/folder_lock.h decides when,
  // and how long a run waits): the lock through the file `lockFile`, taken
  // without waiting, and held until releaseLock or the end of the run
  // however it ends, a kill or a power cut too.
  virtual LockTry tryLock(std::string_view lockFile) = 0;
  // Gives the lock up, its file gone.
  virtual void releaseLock(std::string_view lockFile) noexcept = 0;
  // Removes every temporary file of this program's in the folder of `name`
  // (files/temporary_file_rules.h: removeLeftTemporaryFiles), as a holder of
  // that folder's lock may.
  virtual void removeTemporaryFilesBeside(std::string_view name) = 0;
  // A clock for waits: milliseconds since any moment, never going back; and
  // a pause of about `milliseconds`.
  virtual std::int64_t millisecondsNow() = 0;
  virtual void pause(unsigned milliseconds) = 0;

 protected:
  [[nodiscard]] virtual StepFailure publishClaimed(std::span<Replacement* const> prepared) {
    return publishInOrder(prepared);
  }
};

}  // namespace orb
