#pragma once
// The DOS calls on named files that the file system's parts share. DOS only.

#include <cstdint>
#include <string>

#include "host/dos/dos_calls.h"

namespace orb::dos {

inline constexpr int kFileExists = 80;

// Names reach DOS as they are, ended by a NUL.
inline bool callWithName(Registers& r, const std::string& name) {
  r.dx = offsetOf(name.c_str());
  return callDos(r);
}

inline void closeHandle(std::uint16_t handle) noexcept {
  Registers r;
  r.ax = 0x3e00;
  r.bx = handle;
  callDos(r);
}

inline bool removeFile(const std::string& name) noexcept {
  Registers r;
  r.ax = 0x4100;
  return callWithName(r, name);
}

// The attributes of `name` in `attributes`; false (and the error in `r`) when it has none.
inline bool attributesOf(const std::string& name, Registers& r) {
  r.ax = 0x4300;
  return callWithName(r, name);
}

}  // namespace orb::dos
