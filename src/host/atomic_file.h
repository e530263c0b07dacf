#pragma once
// A file written beside its target and put in its place only once complete
// and on the disk: the host's Replacement (files/replacement_file.h) of
// FileSystem::createReplacement, each host's own class. The steps are
// Replacement's, their order and the way back files/replacement.h's.
// Destroyed unpublished, it removes itself, so the old file stays as it was
// whatever stops the writing. A symbolic link is replaced at its target, the
// link staying; what a host keeps of the replaced file (the mode bits and
// group on POSIX, the hidden, system and archive attributes on Windows and
// DOS) carries over; stale temporary files beside it are removed first.
// Of a pair, an earlier file is kept for the way back as a copy of its bytes
// on POSIX, up to kLargestEarlierCopy: a larger one is replaced without it,
// and stays replaced should the later file of the pair fail. Windows and DOS
// keep it under a second name, whatever its size.

#include <memory>
#include <string>
#include <string_view>

#include "files/replacement_file.h"

namespace orb {

// Finds the target as creating `shownName` would (an existing target the
// user may not write, a missing directory fail there); its file is made by
// beginReplacement, once the target was found writable.
std::unique_ptr<Replacement> hostReplacementOf(const std::string& hostTarget,
                                               std::string_view shownName);

}  // namespace orb
