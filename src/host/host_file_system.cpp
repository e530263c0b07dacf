/*
 * Turns each DOS name it is given into a host path and hands that to the code that reads,
 * replaces, locks or clears up files. Names are tested against the naming rules first, and a
 * refused one either ends the run or is quietly passed over, depending on the call. Written files
 * start in createReplacement and are put in place as a group by publishClaimed.
 */
#include "host/host_file_system.h"

#include <memory>
#include <string>

#include "failure/failure.h"
#include "files/file_name_rules.h"
#include "host/atomic_file.h"
#include "host/drive_space.h"
#include "host/host_file.h"
#include "host/host_lock.h"
#include "host/host_path.h"
#include "host/interrupts.h"
#include "host/temporary_file_directory.h"

namespace orb {
namespace {

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(std::string_view name) override {
    // Tested before hostPathFor, so a refused name is never looked up in a host directory.
    if (noHostTakes(name)) fail(kPathNotFound, "open", name);
    return std::make_unique<HostFile>(hostPathFor(name), name);
  }

  std::unique_ptr<Replacement> createReplacement(std::string_view name) override {
    if (noHostTakes(name)) fail(kPathNotFound, "create", name);
    // Before the host is asked, so that nothing is written beside the name.
    if (hostNamesAreDosNames()) {
      // An empty reason means that the name fits; otherwise the failure shows the name, a comma
      // and the reason.
      if (const std::string_view why = whyDosCannotHold(name); !why.empty()) {
        std::string named(name);
        named.append(", ").append(why);
        fail(kPathNotFound, "create", named);
      }
    }
    return beginReplacement(hostReplacementOf(hostPathFor(name, IoDirection::kWrite), name));
  }

  std::optional<FreeSpace> freeSpaceFor(std::string_view name) override {
    return hostFreeSpaceFor(name);
  }

  LockTry tryLock(std::string_view lockFile) override {
    // A refused name is an ordinary result here and does not end the run.
    if (noHostTakes(lockFile)) return LockTry::kNotMade;
    return tryHostLock(hostPathOfOwnFile(lockFile));
  }
  // The name is not needed, as the process holds one lock at a time.
  void releaseLock(std::string_view) noexcept override { releaseHostLock(); }
  void removeTemporaryFilesBeside(std::string_view name) override {
    if (noHostTakes(name)) return;
    removeLeftTemporaryFiles(hostDirectoryOf(hostPathOfOwnFile(name)));
  }
  std::int64_t millisecondsNow() override { return hostMillisecondsNow(); }
  void pause(unsigned milliseconds) override { hostPause(milliseconds); }

 protected:
  // Ctrl-C waits until every file is in place, or every earlier one back.
  StepFailure publishClaimed(std::span<Replacement* const> prepared) override {
    InterruptsHeld held;
    return publishInOrder(prepared);
  }
};

}  // namespace

FileSystem& hostFileSystem() {
  static HostFileSystem files;
  return files;
}

}  // namespace orb
