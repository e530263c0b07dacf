#include "files/interrupted_replacement.h"

namespace orb {
namespace {

// The target's name with the extension `mark` and its first two characters.
std::string markedName(std::string_view target, char mark) {
  const std::size_t part = target.find_last_of("\\/:");
  const std::size_t base = part == std::string_view::npos ? 0 : part + 1;
  const std::size_t dot = target.find('.', base);
  std::string name(target.substr(0, dot));
  name += '.';
  name += mark;
  if (dot != std::string_view::npos) name += target.substr(dot + 1, 2);
  return name;
}

}  // namespace

std::string finishedNameOf(std::string_view target) {
  return markedName(target, '$');
}

std::string asideNameOf(std::string_view target) {
  return markedName(target, '~');
}

bool recoverInterruptedReplacement(InterruptedReplacementQuestions& directory,
                                   const std::string& target) {
  using Lock = InterruptedReplacementQuestions::Lock;
  const Lock lock = directory.holdDirectoryLock();
  if (lock == Lock::kHeldElsewhere) return false;
  const std::string finished = finishedNameOf(target);
  const std::string aside = asideNameOf(target);
  // The finished file is complete: the cut run's new bulletin comes first.
  if (!directory.exists(target) &&
      !(directory.exists(finished) && directory.rename(finished, target))) {
    if (directory.exists(aside)) directory.rename(aside, target);
  }
  // Only once a bulletin stands under the target may the others go.
  if (directory.exists(target)) {
    directory.remove(finished);
    directory.remove(aside);
  }
  // Holding the lock, no other run writes here: what stands unfinished is a
  // dead run's, unless this run made it after taking the lock.
  if (lock == Lock::kTakenNow) {
    for (const std::string& name : directory.unfinishedTemporaries()) directory.remove(name);
  }
  return true;
}

}  // namespace orb
