#pragma once
// Before a file is replaced on DOS: what a cut run left beside the target put
// right (files/interrupted_replacement.h). DOS only.

#include <string>
#include <string_view>

#include "files/step_failure.h"

namespace orb::dos {

// What failed, reported as creating `shownName`; nothing when all is put right.
[[nodiscard]] StepFailure recoverBeforeReplacing(const std::string& hostTarget,
                                                 std::string_view shownName);

// 0 when renamed, else DOS's error; DOS renames over no file.
int renameFile(const std::string& from, const std::string& to) noexcept;

}  // namespace orb::dos
