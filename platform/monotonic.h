#pragma once
// The host's monotonic clock, for both halves of the platform: the heap's
// measure of free memory (dos/) and the simulated retrace (pc/).
#include <cstdint>

namespace qvg::platform {

// Nanoseconds of CLOCK_MONOTONIC.
std::uint64_t monotonicns();
// Sleeps until the clock reads at least ns.
void sleepuntilns(std::uint64_t ns);

}  // namespace qvg::platform
