#include "host/sleep.h"

#include "host/dos/dos_calls.h"

namespace orb {

// By the BIOS's clock, 18.2 ticks a second, at least one tick; the time
// slice is given back meanwhile (INT 2Fh 1680h), as the program waited for
// may be another task of a multitasker.
void sleepFor(std::uint32_t milliseconds) noexcept {
  std::uint32_t ticks = milliseconds * 91 / 5000 + 1;
  std::uint8_t last = dos::farByte(0x40, 0x6c);
  while (ticks > 0) {
    std::uint16_t ax = 0x1680;
    asm volatile("int $0x2f" : "+a"(ax) : : "memory", "cc");
    const std::uint8_t now = dos::farByte(0x40, 0x6c);
    if (now != last) --ticks;
    last = now;
  }
}

}  // namespace orb
