// The host's monotonic clock, for the simulated retrace and the window's pacing.
#include <cerrno>
#include <ctime>

#include "platform/pc/video.h"

std::uint64_t monotonicns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

void sleepuntilns(std::uint64_t ns) {
    timespec until{static_cast<time_t>(ns / 1'000'000'000ull), static_cast<long>(ns % 1'000'000'000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
