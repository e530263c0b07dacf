#include "host/drive_space.h"

#include <cstdint>

#include "host/dos/dos_calls.h"

namespace orb {

// INT 21h 36h, which a FAT drive answers from its table (DOSBox's host
// folders with a fixed figure); none for a drive DOS does not know.
std::optional<FreeSpace> hostFreeSpaceFor(std::string_view name) {
  std::uint16_t drive = 0;  // the current one
  if (name.size() >= 2 && name[1] == ':') {
    drive = static_cast<std::uint16_t>((name[0] | 0x20) - 'a' + 1);
  }
  dos::Registers r;
  r.ax = 0x3600;
  r.dx = drive;
  dos::callDos(r);
  if (r.ax == 0xffff) return std::nullopt;
  return FreeSpace{r.bx, static_cast<std::uint32_t>(r.ax) * r.cx};
}

}  // namespace orb
