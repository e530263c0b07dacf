/*
 * Blocks the calling thread through Win32 Sleep; 0xFFFFFFFF waits without end.
 */
#include "host/sleep.h"

#include <windows.h>

namespace orb {

void sleepFor(std::uint32_t milliseconds) noexcept {
  ::Sleep(milliseconds);
}

}  // namespace orb
