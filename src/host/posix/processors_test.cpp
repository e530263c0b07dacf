/*
 * Compares the processor count with the scheduler's affinity mask, before and after one CPU is
 * taken out of it.
 */
#include "host/processors.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace orb {
namespace {

TEST(Processors, AreTheCpusTheProcessMayRunOn) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EQ(processorsAvailable(), CPU_COUNT(&allowed));
  // One CPU less, as taskset would leave.
  if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one CPU only";
  cpu_set_t fewer = allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &fewer)) {
      CPU_CLR(cpu, &fewer);
      break;
    }
  }
  ASSERT_EQ(::sched_setaffinity(0, sizeof fewer, &fewer), 0);
  // Counted before the mask is put back, and checked only afterwards, so a failed expectation
  // cannot leave the process narrowed.
  const int fewerProcessors = processorsAvailable();
  ::sched_setaffinity(0, sizeof allowed, &allowed);
  EXPECT_EQ(fewerProcessors, CPU_COUNT(&allowed) - 1);
}

}  // namespace
}  // namespace orb
