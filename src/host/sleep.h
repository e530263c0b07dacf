#pragma once
// The host's sleep, for the waits between the tries of a step that another
// program's open file refused (files/claims.h).

#include <cstdint>

namespace orb {

void sleepFor(std::uint32_t milliseconds) noexcept;

}  // namespace orb
