#pragma once
// The DOS and BIOS calls of the DOS host: registers in, registers out. All
// of the program's data is in one segment (DS = ES = SS), so a pointer's
// low 16 bits are its offset there.

#include <cstdint>

namespace orb::dos {

struct Registers {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
};

inline std::uint16_t offsetOf(const void* data) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(data));
}

// INT 21h; false when DOS set the carry flag (ax then holds the error).
inline bool callDos(Registers& r) {
  bool carry = false;
  asm volatile("int $0x21"
               : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si),
                 "+D"(r.di)
               :
               : "memory");
  return !carry;
}

// INT 10h, the video BIOS; some BIOSes lose BP while scrolling, and the
// font query (1130h) answers in ES:BP.
inline void callVideo(Registers& r) {
  asm volatile("pushl %%ebp\n\tpushw %%es\n\tint $0x10\n\tpopw %%es\n\tpopl %%ebp"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
               :
               : "memory", "cc");
}

// INT 16h AH=00h: waits for a key; AL its character (0 for a key without
// one), AH its scan code. Ctrl-Break gives 0000h.
inline std::uint16_t readKey() {
  std::uint16_t ax = 0;
  asm volatile("int $0x16" : "+a"(ax) : : "memory", "cc");
  return ax;
}

// INT 16h AH=01h: whether a key is waiting, and which, leaving it there.
inline bool keyWaiting(std::uint16_t& key) {
  bool none = false;
  std::uint16_t ax = 0x0100;
  asm volatile("int $0x16" : "=@ccz"(none), "+a"(ax) : : "memory");
  key = ax;
  return !none;
}

// The DOS error of the last failed call as DOS 3 tells it (INT 21h 59h),
// where the first answer was only "failed by the critical-error handler".
inline std::uint16_t extendedError() {
  std::uint16_t ax = 0x5900;
  asm volatile(
      "pushl %%ebp\n\tpushw %%ds\n\tpushw %%es\n\txorw %%bx, %%bx\n\tint $0x21\n\t"
      "popw %%es\n\tpopw %%ds\n\tpopl %%ebp"
      : "+a"(ax)
      :
      : "ebx", "ecx", "edx", "esi", "edi", "memory", "cc");
  return ax;
}

// A byte outside the program's segment: the PSP, the environment, the BIOS data.
inline std::uint8_t farByte(std::uint16_t segment, std::uint16_t offset) {
  std::uint8_t value = 0;
  asm volatile("movw %1, %%fs\n\tmovb %%fs:(%%bx), %0"
               : "=q"(value)
               : "r"(segment), "b"(offset)
               : "memory");
  return value;
}

// IOCTL 4400h, a handle's device information: whether it is the console's
// input or output (bit 7 a device, bits 0 and 1 the console).
inline constexpr std::uint16_t kConsoleInput = 0x01;
inline constexpr std::uint16_t kConsoleOutput = 0x02;
inline bool isConsole(std::uint16_t handle, std::uint16_t which) {
  constexpr std::uint16_t kIsDevice = 0x80;
  Registers r;
  r.ax = 0x4400;
  r.bx = handle;
  return callDos(r) && (r.dx & kIsDevice) != 0 && (r.dx & which) != 0;
}

// The error of a failed call: DOS's own, or the device's one behind a Fail
// answered to a critical error (83).
inline int errorOf(const Registers& r) {
  constexpr std::uint16_t kFailedByCriticalErrorHandler = 83;
  return r.ax == kFailedByCriticalErrorHandler ? extendedError() : r.ax;
}

}  // namespace orb::dos

// Defined in start.S and dos_runtime.cpp.
extern "C" {
extern std::uint16_t dosPspSegment;
std::uint32_t dosBreakPressed();
void dosInstallHandlers();
void dosRestoreHandlers();
}
