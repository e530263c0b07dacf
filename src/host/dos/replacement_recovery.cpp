#include "host/dos/replacement_recovery.h"

#include <vector>

#include "host/dos/dos_files.h"
#include "host/host_path.h"
#include "textio/interrupted_replacement.h"

namespace orb::dos {
namespace {

std::string inDirectory(const std::string& directory, const char* name) {
  std::string path = directory == "." ? std::string() : directory;
  if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
  return path + name;
}

// The directories whose lock this run holds: open until DOS closes its
// handles at the run's end, however that comes.
std::vector<std::string>& heldLocks() {
  static std::vector<std::string> held;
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
    for (const std::string& held : heldLocks()) {
      if (held == directory_) return Lock::kAlreadyHeld;
    }
    const std::string lock = inDirectory(directory_, "ORBSTATS.LCK");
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
    heldLocks().push_back(directory_);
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
    const std::string pattern = inDirectory(directory_, "ORB?????.TMP");
    for (bool more = callWithName(r, pattern); more; more = callDos(r)) {
      const char* name = found + 30;
      bool digits = true;
      for (int at = 3; at < 8; ++at) digits = digits && name[at] >= '0' && name[at] <= '9';
      if (digits) names.push_back(inDirectory(directory_, name));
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

bool recoverBeforeReplacing(const std::string& hostTarget) {
  DosRecovery directory(hostDirectoryOf(hostTarget));
  return recoverInterruptedReplacement(directory, hostTarget);
}

}  // namespace orb::dos
