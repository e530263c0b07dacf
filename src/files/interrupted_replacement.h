#pragma once
// Where a rename replaces no file (DOS), a replacement passes through names
// a cut run can leave behind: its data under an unfinished temporary name,
// then the finished name, the earlier file under the aside name, and only
// then the target's own. The names follow from the target alone, so that a
// later run finds them, and the recovery below puts a bulletin back in place.

#include <string>
#include <string_view>

#include "files/step_failure.h"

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
  virtual bool exists(const std::string& name) = 0;
  // 0 when done, else the failure code of what the host met.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& name) = 0;
};

// Before `target` is replaced, with the folder's lock held where one can be
// (files/folder_lock.h): a missing target gets back the cut run's finished
// file, else its earlier one, and once a bulletin stands under the target the
// leftovers of both go. A leftover that stays would stop the replacement's
// own renames, so its failure is the replacement's, reported as creating
// `shownName`.
[[nodiscard]] StepFailure recoverInterruptedReplacement(InterruptedReplacementQuestions& directory,
                                                        const std::string& target,
                                                        std::string_view shownName);

}  // namespace orb
