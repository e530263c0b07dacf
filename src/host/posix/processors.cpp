#include "host/processors.h"

#include <sched.h>
#include <unistd.h>

namespace orb {

int processorsAvailable() {
#if defined(__linux__)
  // The CPUs this process may run on, which taskset and container limits narrow.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
#endif
  const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<int>(online) : 1;
}

}  // namespace orb
