#include "host/drive_space.h"

namespace orb {

// A full disk fails the write itself here, which the run reports.
std::optional<FreeSpace> hostFreeSpaceFor(std::string_view name) {
  (void)name;
  return std::nullopt;
}

}  // namespace orb
