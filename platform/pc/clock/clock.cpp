/*
 * Computes each clock on demand from a host clock, with no counter to keep running: ticks from
 * local time, the others as differences from a stored monotonic start.
 */
#include "platform/pc/clock/clock.h"

#include <ctime>

#include "platform/monotonic.h"

namespace qvg::platform {

namespace {

const std::uint64_t started = monotonicns();
// Made from started, so it must stay below it.
std::uint64_t firstperiod = started / RETRACE_PERIOD_NS;

}  // namespace

uint32_t clockbiosticks(void) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    const std::uint64_t seconds = static_cast<std::uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    const std::uint64_t us = seconds * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // By the day's count, so that the last tick of the day is BIOS_TICKS_PER_DAY - 1.
    return static_cast<uint32_t>(us * BIOS_TICKS_PER_DAY / (86'400ull * 1'000'000));
}

// The 32-bit result wraps after about 49.7 days.
uint32_t clockms(void) { return static_cast<uint32_t>((monotonicns() - started) / 1'000'000); }

// Subtracts whole period numbers, so the count steps on the clock's own 14,285,714 ns boundaries,
// wherever in a period it was started.
uint32_t clockretraces(void) { return static_cast<uint32_t>(monotonicns() / RETRACE_PERIOD_NS - firstperiod); }

void clockstartretraces(void) { firstperiod = monotonicns() / RETRACE_PERIOD_NS; }

}  // namespace qvg::platform
