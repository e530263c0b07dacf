#pragma once
// A system call that a signal interrupted (EINTR) is made again. A signal is
// never a failure of the operation, and EINTR's number, 4, would pass for
// "too many open files". close is the exception: on Linux the descriptor is
// gone even when close says EINTR, so it is never made again.

#include <cerrno>

namespace orb {

// For calls that return -1 and set errno on failure.
template <typename Call>
auto retryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace orb
