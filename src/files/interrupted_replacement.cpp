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

StepFailure recoverInterruptedReplacement(InterruptedReplacementQuestions& directory,
                                          const std::string& target, std::string_view shownName) {
  const std::string finished = finishedNameOf(target);
  const std::string aside = asideNameOf(target);
  int code = 0;
  // The finished file is complete: the cut run's new bulletin comes first.
  for (const std::string* left : {&finished, &aside}) {
    if (directory.exists(target)) break;
    if (directory.exists(*left)) code = directory.rename(*left, target);
  }
  // Only once a bulletin stands under the target may the others go.
  if (directory.exists(target)) {
    code = 0;
    for (const std::string* left : {&finished, &aside}) {
      if (code == 0 && directory.exists(*left)) code = directory.remove(*left);
    }
  }
  if (code != 0) return {code, "create", std::string(shownName)};
  return {};
}

}  // namespace orb
