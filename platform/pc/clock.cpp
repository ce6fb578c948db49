/*
 * Derives the BIOS ticks from local wall-clock time, and the milliseconds and retraces from the
 * monotonic clock, which setting the date doesn't disturb.
 */
#include "platform/pc/clock.h"

#include <ctime>

#include "platform/pc/video.h"

namespace qvg::platform {

namespace {

constexpr std::uint64_t TIMER_HZ = 1193180;
constexpr std::uint64_t TICK_DIVISOR = 65536;

const std::uint64_t started = monotonicns();
std::uint64_t firstperiod = started / RETRACE_PERIOD_NS;

}  // namespace

uint32_t clockbiosticks(void) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm local;
    localtime_r(&now.tv_sec, &local);
    const std::uint64_t seconds = static_cast<std::uint64_t>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    const std::uint64_t us = seconds * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
    // Multiplies before dividing to keep the fraction, within 64 bits for a whole day: noon gives
    // 786520.
    return static_cast<uint32_t>(us * TIMER_HZ / (TICK_DIVISOR * 1'000'000));
}

uint32_t clockms(void) { return static_cast<uint32_t>((monotonicns() - started) / 1'000'000); }

uint32_t clockretraces(void) { return static_cast<uint32_t>(monotonicns() / RETRACE_PERIOD_NS - firstperiod); }

// Takes the number of the period now running, so the first one counted may be shorter than the
// rest.
void clockstartretraces(void) { firstperiod = monotonicns() / RETRACE_PERIOD_NS; }

}  // namespace qvg::platform
