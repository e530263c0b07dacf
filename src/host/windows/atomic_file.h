#pragma once
// A file written under a temporary name beside its target and moved over it
// only once complete and flushed. Destroyed uncommitted, it removes itself,
// so the old file stays as it was whatever stops the writing. A read-only
// target is refused; a symbolic link is replaced at its target, the link
// staying; a replaced file's hidden, system and archive attributes carry
// over; stale temporary files of killed runs beside it are removed first.

#include <optional>
#include <string>
#include <string_view>

#include "host/windows/unique_handle.h"
#include "textio/byte_stream.h"

namespace orb {

class AtomicFile : public ByteSink {
 public:
  // Fails as creating `shownName` would: an existing target the user may not
  // write, a missing directory, a directory that takes no new file, a name
  // too long for the host.
  AtomicFile(const std::string& hostTarget, std::string_view shownName);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes) override;
  // Flushed and closed beside the target.
  void prepare() override;
  // A second name (a hard link) for the earlier file, until settle.
  void keepEarlier() override;
  // Moved over the target.
  void publish() override;
  void unpublish() noexcept override;
  void settle() noexcept override;

 private:
  std::string target_;
  std::string temporary_;  // empty while the file has no name
  std::string shownName_;
  std::string earlier_;  // the replaced file's second name, while it is kept
  UniqueHandle handle_;
  std::optional<DWORD> keptAttributes_;  // of the file replaced; none for a new file
  int interruptId_ = -1;
  int earlierId_ = -1;
  bool committed_ = false;
};

}  // namespace orb
