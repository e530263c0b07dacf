#include "host/dos/replacement_recovery.h"

#include <vector>

#include "files/dos_paths.h"
#include "files/interrupted_replacement.h"
#include "host/dos/dos_files.h"
#include "host/host_path.h"
#include "host/interrupts.h"

namespace orb::dos {
namespace {

std::string lockIn(const std::string& directory) {
  return dosPathIn(directory, "ORBSTATS.LCK");
}

// A directory's lock while this run replaces files there: open until the
// last of them is done, or until DOS closes the run's handles at its end.
struct HeldLock {
  std::string directory;
  std::uint16_t handle = 0;
  bool open = false;
  unsigned users = 0;
  int interruptId = -1;  // a failed or interrupted run removes it too
};

std::vector<HeldLock>& heldLocks() {
  static std::vector<HeldLock> held;
  return held;
}

constexpr std::uint16_t kReadWriteDenyAll = 0x0012;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;

bool openDenyingAll(const std::string& name, Registers& r) {
  r = Registers{};
  r.ax = 0x3d00 | kReadWriteDenyAll;
  return callWithName(r, name);
}

class DosRecovery : public InterruptedReplacementQuestions {
 public:
  explicit DosRecovery(std::string directory) : directory_(std::move(directory)) {}

  // Only SHARE (or a network) refuses an open that another node's run holds
  // with deny-all; without it DOS grants every open, and two nodes' runs at
  // once are not told apart.
  Lock holdDirectoryLock() override {
    for (HeldLock& held : heldLocks()) {
      if (held.directory != directory_) continue;
      ++held.users;
      return Lock::kAlreadyHeld;
    }
    const std::string lock = lockIn(directory_);
    Registers r;
    bool opened = openDenyingAll(lock, r);
    if (!opened && errorOf(r) == 2) {
      Registers create;
      create.ax = 0x5b00;  // create new: another run may make it first
      create.cx = 0;
      if (callWithName(create, lock)) closeHandle(create.ax);
      opened = openDenyingAll(lock, r);
    }
    if (!opened) {
      const int error = extendedError();
      if (error == kSharingViolation || error == kLockViolation) return Lock::kHeldElsewhere;
    }
    // Held, or no lock can be made here (a read-only disk): no file can be
    // replaced here either, and that failure is the create's.
    heldLocks().push_back({directory_, r.ax, opened, 1, rememberTemporaryFile(lock)});
    return Lock::kTakenNow;
  }
  bool exists(const std::string& name) override {
    Registers r;
    return attributesOf(name, r);
  }
  bool rename(const std::string& from, const std::string& to) override {
    return renameFile(from, to) == 0;
  }
  void remove(const std::string& name) override { removeFile(name); }
  std::vector<std::string> unfinishedTemporaries() override {
    std::vector<std::string> names;
    char found[43] = {};  // DOS's find record; the name from byte 30 on
    Registers dta;
    dta.ax = 0x1a00;
    dta.dx = offsetOf(found);
    callDos(dta);
    Registers r;
    r.ax = 0x4e00;
    r.cx = 0;
    const std::string pattern = dosPathIn(directory_, "ORB?????.TMP");
    for (bool more = callWithName(r, pattern); more; more = callDos(r)) {
      const char* name = found + 30;
      bool digits = true;
      for (int at = 3; at < 8; ++at) digits = digits && name[at] >= '0' && name[at] <= '9';
      if (digits) names.push_back(dosPathIn(directory_, name));
      r = Registers{};
      r.ax = 0x4f00;
    }
    return names;
  }

 private:
  std::string directory_;
};

}  // namespace

int renameFile(const std::string& from, const std::string& to) noexcept {
  Registers r;
  r.ax = 0x5600;
  r.di = offsetOf(to.c_str());
  return callWithName(r, from) ? 0 : errorOf(r);
}

void releaseDirectoryLock(const std::string& hostTarget) noexcept {
  const std::string directory = hostDirectoryOf(hostTarget);
  std::vector<HeldLock>& held = heldLocks();
  for (auto lock = held.begin(); lock != held.end(); ++lock) {
    if (lock->directory != directory || --lock->users > 0) continue;
    // Another node may open it between the close and the removal: then it stays.
    if (lock->open) closeHandle(lock->handle);
    removeFile(lockIn(directory));
    forgetTemporaryFile(lock->interruptId);
    held.erase(lock);
    return;
  }
}

bool recoverBeforeReplacing(const std::string& hostTarget) {
  DosRecovery directory(hostDirectoryOf(hostTarget));
  return recoverInterruptedReplacement(directory, hostTarget);
}

}  // namespace orb::dos
