#include "host/processors.h"

namespace orb {

// DOS runs one program on one processor.
int processorsAvailable() {
  return 1;
}

}  // namespace orb
