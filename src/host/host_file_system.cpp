#include "host/host_file_system.h"

#include <memory>

#include "failure/failure.h"
#include "files/file_name_rules.h"
#include "host/atomic_file.h"
#include "host/host_file.h"
#include "host/host_path.h"
#include "host/interrupts.h"
#include "host/sleep.h"

namespace orb {
namespace {

class HostFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> openForReading(std::string_view name) override {
    if (noHostTakes(name)) fail(kPathNotFound, "open", name);
    return std::make_unique<HostFile>(hostPathFor(name), name);
  }

  std::unique_ptr<ByteSink> createReplacement(std::string_view name) override {
    if (noHostTakes(name)) fail(kPathNotFound, "create", name);
    return std::make_unique<AtomicFile>(hostPathFor(name, IoDirection::kWrite), name);
  }

  void pause(std::uint32_t milliseconds) override { sleepFor(milliseconds); }

 protected:
  // Ctrl-C waits until every file is in place, or every earlier one back.
  StepFailure publishClaimed(std::span<ByteSink* const> prepared) override {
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
