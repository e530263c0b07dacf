#include "host/host_lock.h"

#include "host/dos/dos_files.h"
#include "host/dos/dos_runtime.h"
#include "host/interrupts.h"

namespace orb {
namespace {

// The lock while this run holds it: open until released, or until DOS closes
// the run's handles at its end.
struct HeldLock {
  std::string path;
  std::uint16_t handle = 0;
  bool open = false;
  int interruptId = -1;  // a failed or interrupted run removes it too
};

HeldLock& heldLock() {
  static HeldLock held;
  return held;
}

constexpr std::uint16_t kReadWriteDenyAll = 0x0012;
constexpr int kSharingViolation = 32;
constexpr int kLockViolation = 33;

bool openDenyingAll(const std::string& name, dos::Registers& r) {
  r = dos::Registers{};
  r.ax = 0x3d00 | kReadWriteDenyAll;
  return dos::callWithName(r, name);
}

// The BIOS's count of timer ticks since midnight, 18.2 a second.
std::uint32_t ticksSinceMidnight() {
  std::uint32_t ticks = 0;
  for (int at = 3; at >= 0; --at) {
    ticks = (ticks << 8) | dos::farByte(0x40, static_cast<std::uint16_t>(0x6c + at));
  }
  return ticks;
}

}  // namespace

// Only SHARE (or a network) refuses an open that another node's run holds
// with deny-all; without it DOS grants every open, and two nodes' runs at
// once are not told apart.
LockTry tryHostLock(const std::string& hostPath) {
  HeldLock& held = heldLock();
  if (held.open) return LockTry::kHeldElsewhere;
  dos::Registers r;
  bool opened = openDenyingAll(hostPath, r);
  if (!opened && dos::errorOf(r) == 2) {
    dos::Registers create;
    create.ax = 0x5b00;  // create new: another run may make it first
    create.cx = 0;
    if (dos::callWithName(create, hostPath)) dos::closeHandle(create.ax);
    opened = openDenyingAll(hostPath, r);
  }
  if (!opened) {
    const int error = dos::extendedError();
    if (error == kSharingViolation || error == kLockViolation) return LockTry::kHeldElsewhere;
    return LockTry::kNotMade;  // a read-only disk, say: the create reports it
  }
  held = {hostPath, r.ax, true, rememberTemporaryFile(hostPath)};
  return LockTry::kTaken;
}

// Another node may open it between the close and the removal: then it stays.
void releaseHostLock() noexcept {
  HeldLock& held = heldLock();
  if (!held.open) return;
  dos::closeHandle(held.handle);
  held.open = false;
  dos::removeFile(held.path);
  forgetTemporaryFile(held.interruptId);
  held.interruptId = -1;
}

// A tick is 55 ms; counted on across midnight, when the BIOS starts again from 0.
std::int64_t hostMillisecondsNow() {
  static std::uint32_t last = 0;
  static std::int64_t days = 0;
  const std::uint32_t now = ticksSinceMidnight();
  if (now < last) days += std::int64_t{24} * 60 * 60 * 1000;
  last = now;
  return days + std::int64_t{now} * 55;
}

// The timer's ticks are the finest step DOS counts: a pause of at least one.
void hostPause(unsigned milliseconds) {
  const std::int64_t until = hostMillisecondsNow() + milliseconds;
  while (hostMillisecondsNow() < until) {
    // Ctrl-C and Ctrl-Break end a wait for the lock as they end a scan.
    dos::endIfBreakPressed(false);
    dos::Registers idle;  // lets a multitasker run the other nodes meanwhile
    idle.ax = 0x1680;
    asm volatile("int $0x2f" : "+a"(idle.ax) : : "memory", "cc");
  }
}

}  // namespace orb
