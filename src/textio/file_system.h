#pragma once
// Where named files come from: the host's file system, or memory in tests.
// Names are the program's own DOS names; mapping them is the host's business.

#include <memory>
#include <span>
#include <string_view>

#include "textio/byte_stream.h"

namespace orb {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file; a failure ends the program by the failure rule.
  virtual std::unique_ptr<ByteSource> openForReading(std::string_view name) = 0;
  // A new file that takes the place of `name` only when committed; until then
  // an earlier file of that name stays as it was. On every host alike: a name
  // that is a symbolic link is replaced at the link's target, the link
  // staying; the replaced file's attributes carry over (the mode bits on
  // POSIX, the hidden, system and archive attributes on Windows); a read-only
  // target fails with 5; stale temporary files beside it are removed first
  // (textio/temporary_files.h).
  virtual std::unique_ptr<ByteSink> createReplacement(std::string_view name) = 0;
  // Puts prepared replacements in place one right after the other (a host
  // holds Ctrl-C back meanwhile); see publishInOrder.
  virtual void publishTogether(std::span<ByteSink* const> prepared) { publishInOrder(prepared); }

  // When one of them fails, those already in place get their earlier files
  // back, so the set is either all old or all new.
  static void publishInOrder(std::span<ByteSink* const> prepared) {
    std::size_t published = 0;
    try {
      for (; published < prepared.size(); ++published) {
        if (published + 1 < prepared.size()) prepared[published]->keepEarlier();
        prepared[published]->publish();
      }
    } catch (...) {
      while (published > 0) prepared[--published]->unpublish();
      throw;
    }
    for (ByteSink* file : prepared) file->settle();
  }
};

}  // namespace orb
