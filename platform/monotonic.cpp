/*
 * Reads the host's monotonic clock as one count of nanoseconds and waits on that same count, so a
 * deadline is a monotonicns value plus a span, handed to sleepuntilns.
 */
#include "platform/monotonic.h"

#include <cerrno>
#include <ctime>

std::uint64_t monotonicns() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000ull + static_cast<std::uint64_t>(now.tv_nsec);
}

void sleepuntilns(std::uint64_t ns) {
#ifdef _WIN32
    // MinGW's absolute clock_nanosleep wakes early: the rest is slept, relative, until the clock has passed ns.
    for (std::uint64_t now = monotonicns(); now < ns; now = monotonicns()) {
        const std::uint64_t rest = ns - now;
        timespec left{static_cast<time_t>(rest / 1'000'000'000ull), static_cast<long>(rest % 1'000'000'000ull)};
        nanosleep(&left, nullptr);
    }
#else
    timespec until{static_cast<time_t>(ns / 1'000'000'000ull), static_cast<long>(ns % 1'000'000'000ull)};
    // The deadline is absolute, so a wait cut short by a signal resumes with the same until and
    // grows no longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
#endif
}
