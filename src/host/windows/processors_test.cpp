/*
 * Checks processorsAvailable() against the process's own affinity mask, first as found, then with
 * one CPU taken away.
 */
#include "host/processors.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <bit>
#include <cstdint>

namespace orb {
namespace {

TEST(Processors, AreTheCpusTheProcessMayRunOn) {
  DWORD_PTR allowed = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(::GetProcessAffinityMask(::GetCurrentProcess(), &allowed, &system));
  EXPECT_EQ(processorsAvailable(), std::popcount(static_cast<std::uint64_t>(allowed)));
  // One CPU less, as `start /affinity` would leave.
  if (std::popcount(static_cast<std::uint64_t>(allowed)) < 2) GTEST_SKIP() << "one CPU only";
  // Clears the lowest set bit: 1111 becomes 1110, four CPUs become three.
  const DWORD_PTR fewer = allowed & (allowed - 1);
  ASSERT_TRUE(::SetProcessAffinityMask(::GetCurrentProcess(), fewer));
  // Counted under the narrowed mask but compared only after the full one is restored.
  const int fewerProcessors = processorsAvailable();
  ::SetProcessAffinityMask(::GetCurrentProcess(), allowed);
  EXPECT_EQ(fewerProcessors, std::popcount(static_cast<std::uint64_t>(fewer)));
}

}  // namespace
}  // namespace orb
