#include "host/temporary_file_registry.h"

#include "host/interrupts.h"

namespace orb {
namespace {

// The name is copied, and the host's form of it made, here, when it is
// remembered: removing it then takes no memory.
struct RememberedFile {
  RememberedFile(int number, const std::string& hostPath)
      : id(number), path(hostPath), prepared(prepareRemoval(hostPath)) {}
  int id;
  const std::string path;
  const PreparedRemovalPtr prepared;
  RememberedFile* next = nullptr;
};

RememberedFile* rememberedFiles = nullptr;
int lastRememberedId = -1;

}  // namespace

int rememberTemporaryFile(const std::string& hostPath) {
  // Made before interrupts are held: running out of memory here leaves the list as it was.
  auto remembered = std::make_unique<RememberedFile>(0, hostPath);
  InterruptsHeld held;
  remembered->id = ++lastRememberedId;
  remembered->next = rememberedFiles;
  rememberedFiles = remembered.release();
  return rememberedFiles->id;
}

void forgetTemporaryFile(int id) {
  if (id < 0) return;
  std::unique_ptr<RememberedFile> forgotten;  // freed once interrupts are let through
  InterruptsHeld held;
  for (RememberedFile** link = &rememberedFiles; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == id) {
      forgotten.reset(*link);
      *link = forgotten->next;
      return;
    }
  }
}

void removeRememberedTemporaryFiles() noexcept {
  for (const RememberedFile* remembered = rememberedFiles; remembered != nullptr;
       remembered = remembered->next) {
    removePreparedFile(remembered->path.c_str(), remembered->prepared.get());
  }
}

}  // namespace orb
