#pragma once
// Where a rename replaces no file (DOS), a replacement passes through names
// a cut run can leave behind: its data under an unfinished temporary name,
// then the finished name, the earlier file under the aside name, and only
// then the target's own. The names follow from the target alone, so that a
// later run finds them, and the recovery below puts a bulletin back in place.

#include <string>
#include <string_view>
#include <vector>

namespace orb {

// "MYSTATS.BBS" -> "MYSTATS.$BB": the new file, complete and on the disk.
// An 8.3 name whose extension is "$" and the target's first two characters.
std::string finishedNameOf(std::string_view target);
// "MYSTATS.BBS" -> "MYSTATS.~BB": the earlier file while the new one moves in.
std::string asideNameOf(std::string_view target);

// What the recovery asks the host about a replaced file's directory.
class InterruptedReplacementQuestions {
 public:
  virtual ~InterruptedReplacementQuestions() = default;
  enum class Lock { kTakenNow, kAlreadyHeld, kHeldElsewhere };
  // The directory's lock, held by this run until it ends: a run on another
  // node that holds it is replacing files there now.
  virtual Lock holdDirectoryLock() = 0;
  virtual bool exists(const std::string& name) = 0;
  // false when it did not move.
  virtual bool rename(const std::string& from, const std::string& to) = 0;
  virtual void remove(const std::string& name) = 0;
  // The unfinished temporary files in the directory (of any run).
  virtual std::vector<std::string> unfinishedTemporaries() = 0;
};

// Before `target` is replaced: false, touching nothing, when another run
// holds the directory's lock. Else a missing target gets back the cut run's
// finished file or else its earlier one, the leftovers of both go, and, the
// first time this run takes the lock, the unfinished files a dead run left.
[[nodiscard]] bool recoverInterruptedReplacement(InterruptedReplacementQuestions& directory,
                                                 const std::string& target);

}  // namespace orb
