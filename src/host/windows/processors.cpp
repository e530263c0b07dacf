#include "host/processors.h"

#include <windows.h>

#include <bit>
#include <cstdint>

namespace orb {

int processorsAvailable() {
  // The CPUs this process may run on, which an affinity set by `start
  // /affinity` or a job object narrows. A process whose threads span several
  // processor groups has no single mask: then every active CPU counts.
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
    return std::popcount(static_cast<std::uint64_t>(process));
  }
  const DWORD active = ::GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? static_cast<int>(active) : 1;
}

}  // namespace orb
