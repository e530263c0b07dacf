#pragma once
// A file written beside its target and renamed over it only once complete
// and synced. Where the host allows, it has no name until just before the
// rename (O_TMPFILE), so even a kill leaves nothing behind; elsewhere it is
// written under a temporary name. Destroyed uncommitted, it removes itself,
// so the old file stays as it was whatever stops the writing. A replaced
// file's permission bits and group (and owner, for root) carry over.

#include <optional>
#include <string>
#include <string_view>

#include "host/posix/unique_fd.h"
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
  // Synced beside the target.
  void prepare() override;
  // A copy of the earlier file's bytes, until settle.
  void keepEarlier() override;
  // Named and renamed over the target.
  void publish() override;
  void unpublish() noexcept override;
  void settle() noexcept override;

 private:
  template <class TryName>
  std::string takeTemporaryName(const std::string& directory, std::string_view operation,
                                int& interruptId, TryName tryName);
  void syncDirectory() noexcept;
  void createNamed(const std::string& directory);
  void nameUnnamedFile(const std::string& directory);
  void closeSynced();
  // Closes and removes the file unless it was put in place.
  void discard() noexcept;

  std::string target_;
  std::string temporary_;  // empty while the file has no name
  std::string shownName_;
  std::optional<std::string> earlierBytes_;  // the replaced file, for unpublish
  UniqueFd descriptor_;
  bool unnamed_ = false;
  bool replacing_ = false;
  int interruptId_ = -1;
  bool committed_ = false;
};

}  // namespace orb
