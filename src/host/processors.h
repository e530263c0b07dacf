#pragma once
// How many CPUs the host lets this process run on.

namespace orb {

// At least 1; narrowed by an affinity set from outside (taskset, start
// /affinity) and by container limits where the host tells them.
int processorsAvailable();

}  // namespace orb
