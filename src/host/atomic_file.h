#pragma once
// A file written beside its target and put in its place only once complete
// and on the disk: the host's ByteSink of FileSystem::createReplacement. The
// steps are ByteSink's, their order and the way back files/replacement.h's.
// Destroyed unpublished, it removes itself, so the old file stays as it was
// whatever stops the writing. A symbolic link is replaced at its target, the
// link staying; what a host keeps of the replaced file (the mode bits and
// group on POSIX, the hidden, system and archive attributes on Windows and
// DOS) carries over; stale temporary files beside it are removed first.

#include <memory>
#include <string>
#include <string_view>

#include "text/byte_stream.h"

namespace orb {

class AtomicFile : public ByteSink {
 public:
  // The host's own: its descriptor or handle and what the steps need
  // (host/<host>/atomic_file.cpp).
  struct State;

  // Fails as creating `shownName` would: an existing target the user may not
  // write, a missing directory, a directory that takes no new file.
  AtomicFile(const std::string& hostTarget, std::string_view shownName);
  ~AtomicFile() override;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  void write(std::string_view bytes) override;
  void prepare() override;
  std::string_view shownName() const override;
  bool replacesEarlier() const override;
  Claim claimEarlier() override;
  void releaseEarlier() noexcept override;
  bool targetReadOnly() const override;
  bool keepEarlier() override;
  bool renamesOverEarlier() const override;
  StepFailure moveEarlierAside() override;
  StepFailure publish() override;
  void restoreEarlier() noexcept override;
  void withdraw() noexcept override;
  void settle() noexcept override;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace orb
