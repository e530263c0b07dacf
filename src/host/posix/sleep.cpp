#include "host/sleep.h"

#include <cerrno>
#include <ctime>

namespace orb {

void sleepFor(std::uint32_t milliseconds) noexcept {
  timespec left{static_cast<time_t>(milliseconds / 1000),
                static_cast<long>(milliseconds % 1000) * 1'000'000L};
  // A signal that the program lets through cuts it short; the rest is slept.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace orb
