#pragma once
// The temporary files that Ctrl-C and a failed run remove
// (rememberTemporaryFile, host/interrupts.h): one list for every host, in
// src/host/temporary_file_registry.cpp, over the host's removal of a file.

#include <memory>
#include <string>

namespace orb {

// A file's name as the host's removal call takes it, made when the file is
// remembered, so that removing it needs no memory and is safe in a signal
// handler.
class RemovableFile {
 public:
  // The host's own (host/<host>/interrupts.cpp).
  struct State;

  explicit RemovableFile(const std::string& hostPath);
  ~RemovableFile();
  RemovableFile(const RemovableFile&) = delete;
  RemovableFile& operator=(const RemovableFile&) = delete;

  void remove() const noexcept;

 private:
  std::unique_ptr<State> state_;
};

// Removes every file remembered and not forgotten. Called by the host's
// Ctrl-C handling and endFailedRun, with interrupts held (the list changes
// only while they are held, so it is never met half-changed).
void removeRememberedTemporaryFiles() noexcept;

}  // namespace orb
