#pragma once
// The temporary files that Ctrl-C and a failed run remove
// (rememberTemporaryFile, host/interrupts.h): one list for every host, in
// src/host/temporary_file_registry.cpp, over the host's removal of a file
// by a name prepared ahead.

#include <memory>
#include <string>

namespace orb {

// What the host's removal call takes besides the name, made when a file is
// remembered so that removing it needs no memory: Windows's wide name (its
// own, host/windows/interrupts.cpp); none where the call takes the name.
// The host that makes one gives its own way to free it.
struct PreparedRemoval;
struct PreparedRemovalFree {
  void (*free)(const PreparedRemoval*) noexcept = nullptr;
  void operator()(const PreparedRemoval* prepared) const noexcept { free(prepared); }
};
using PreparedRemovalPtr = std::unique_ptr<const PreparedRemoval, PreparedRemovalFree>;
PreparedRemovalPtr prepareRemoval(const std::string& hostPath);

// The host's removal of a remembered file, by the name the list copied when
// remembering it; safe in a signal handler.
void removePreparedFile(const char* hostPath, const PreparedRemoval* prepared) noexcept;

// Removes every file remembered and not forgotten. Called by the host's
// Ctrl-C handling and endFailedRun, with interrupts held (the list changes
// only while they are held, so it is never met half-changed).
void removeRememberedTemporaryFiles() noexcept;

}  // namespace orb
