#pragma once
// A file written beside its target under a temporary name and renamed over it
// only once complete and synced. Destroyed uncommitted, it removes itself, so
// the old file stays as it was whatever stops the writing.

#include <string>
#include <string_view>

#ifdef _WIN32
#include "host/unique_handle.h"
#else
#include "host/unique_fd.h"
#endif
#include "textio/byte_stream.h"

namespace orb {

class AtomicFile : public ByteSink {
 public:
  // Fails as creating `shownName` would: an existing target the user may not
  // write, a missing directory, a directory that takes no new file.
  AtomicFile(const std::string& hostTarget, std::string_view shownName);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes) override;
  void commit() override;

 private:
  std::string target_;
  std::string temporary_;
  std::string shownName_;
#ifdef _WIN32
  UniqueHandle handle_;
#else
  UniqueFd descriptor_;
#endif
  int interruptSlot_ = -1;
  bool committed_ = false;
};

}  // namespace orb
