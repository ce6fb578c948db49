// The key-state table, the mouse driver's counts and the clocks, fed through
// their entry points as a host's events feed them.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/pc/clock/clock.h"
#include "qvg/platform/pc/keyboard.h"
#include "platform/pc/keyboard/keystate.h"
#include "platform/pc/mouse/mousebuttons.h"
#include "platform/pc/video/video.h"

using namespace qvg::platform;

namespace {

TEST(KeyState, PressesAndReleasesByScanCodeRepeatsNotCounted) {
    keystatepress(SCAN_LEFT);
    keystatepress(SCAN_SPACE);
    keystatepress(SCAN_LEFT);  // the host's repeat
    EXPECT_TRUE(keystateisdown(SCAN_LEFT, 0));
    EXPECT_TRUE(keystateisdown(SCAN_SPACE, 0));
    EXPECT_FALSE(keystateisdown(SCAN_RIGHT, 0));
    EXPECT_EQ(keystatetakepresses(SCAN_LEFT), 1);
    EXPECT_EQ(keystatetakepresses(SCAN_LEFT), 0);  // the count starts again at each look
    keystaterelease(SCAN_LEFT);
    EXPECT_FALSE(keystateisdown(SCAN_LEFT, 0));
    keystatepress(SCAN_LEFT);  // down and up twice between two looks
    keystaterelease(SCAN_LEFT);
    keystatepress(SCAN_LEFT);
    keystaterelease(SCAN_LEFT);
    EXPECT_EQ(keystatetakepresses(SCAN_LEFT), 2);
    keystatereleaseall();
    EXPECT_FALSE(keystateisdown(SCAN_SPACE, 0));
    EXPECT_EQ(keystatetakepresses(SCAN_SPACE), 1);
    // Out of range: ignored, never down.
    for (int scan : {0, -1, 128, 1000}) {
        keystatepress(scan);
        EXPECT_FALSE(keystateisdown(scan, 0)) << scan;
        EXPECT_EQ(keystatetakepresses(scan), 0) << scan;
    }
    keystatepress(127);
    EXPECT_TRUE(keystateisdown(127, 0));
    keystaterelease(127);
    keystatetakepresses(127);
}

TEST(KeyState, ATerminalKeyIsDownUntilNoRepeatCameFor500Ms) {
    const std::uint32_t t = 0xFFFFFF00u;  // close to the ms clock's wrap
    keystatetyped(SCAN_A, t);
    EXPECT_TRUE(keystateisdown(SCAN_A, t));
    EXPECT_TRUE(keystateisdown(SCAN_A, t + 499));
    keystatetyped(SCAN_A, t + 400);  // a repeat: held on, no new press
    EXPECT_TRUE(keystateisdown(SCAN_A, t + 899));
    EXPECT_FALSE(keystateisdown(SCAN_A, t + 900));
    EXPECT_EQ(keystatetakepresses(SCAN_A), 1);
    keystatetyped(SCAN_A, t + 1000);  // typed again after it went up: a new press
    EXPECT_EQ(keystatetakepresses(SCAN_A), 1);
    EXPECT_FALSE(keystateisdown(SCAN_A, t + 1500));
}

TEST(KeyState, TheBiosMovedCodesGiveTheKeyTheyCameFrom) {
    const struct {
        std::uint16_t code;
        int scan;
    } cases[] = {
        {0x1E61, 0x1E}, {0x011B, 0x01}, {0x5400, 0x3B}, {0x5D00, 0x44}, {0x5E00, 0x3B}, {0x6700, 0x44},
        {0x6800, 0x3B}, {0x7100, 0x44}, {0x7800, 0x02}, {0x8100, 0x0B}, {0x8200, 0x0C}, {0x8300, 0x0D},
        {0x7300, 0x4B}, {0x7400, 0x4D}, {0x7500, 0x4F}, {0x7600, 0x51}, {0x7700, 0x47}, {0x8400, 0x49},
        {0x0300, 0x03}, {0x4800, 0x48}, {0x9000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(keystatescanofcode(c.code), c.scan) << std::hex << c.code;
}

TEST(MouseButtons, PressesAndReleasesPerButtonWithTheLastPlace) {
    std::int16_t x = -1, y = -1;
    EXPECT_EQ(mousebuttontake(0, 1, &x, &y), 0);
    mousebuttonevent(0, 1, 10, 20);
    mousebuttonevent(0, 0, 11, 21);
    mousebuttonevent(1, 1, 30, 40);
    mousebuttonevent(0, 1, 12, 22);
    EXPECT_EQ(mousebuttontake(0, 1, &x, &y), 2);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 22);
    EXPECT_EQ(mousebuttontake(0, 1, &x, &y), 0);  // counted again from 0; the place stays
    EXPECT_EQ(x, 12);
    EXPECT_EQ(mousebuttontake(0, 0, &x, &y), 1);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(mousebuttontake(1, 1, &x, &y), 1);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(mousebuttontake(1, 0, &x, &y), 0);
    EXPECT_EQ(mousebuttontake(2, 1, &x, &y), 0);
    x = 7;
    mousebuttonevent(3, 1, 1, 1);  // no such button
    EXPECT_EQ(mousebuttontake(3, 1, &x, &y), 0);
    EXPECT_EQ(mousebuttontake(-1, 0, &x, &y), 0);
    EXPECT_EQ(x, 7);
    mousewheelevent(2);
    mousewheelevent(-3);
    EXPECT_EQ(mousewheeltake(), -1);
    EXPECT_EQ(mousewheeltake(), 0);
}

// The BIOS tick count for a local time of day, at the BIOS's count of a day.
double ticksat(std::time_t when, long ns) {
    std::tm local;
    localtime_r(&when, &local);
    const double seconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ns / 1e9;
    return seconds * 1573040.0 / 86400.0;
}

TEST(Clock, TicksSinceMidnightAndMillisecondsFollowTheHostClock) {
    timespec before, after;
    clock_gettime(CLOCK_REALTIME, &before);
    const std::uint32_t ticks = clockbiosticks();
    clock_gettime(CLOCK_REALTIME, &after);
    if (after.tv_sec / 86400 == before.tv_sec / 86400) {  // not across midnight
        EXPECT_GE(ticks + 1.0, ticksat(before.tv_sec, before.tv_nsec));
        EXPECT_LE(ticks, ticksat(after.tv_sec, after.tv_nsec) + 1.0);
    }
    EXPECT_LT(ticks, 1573041u);  // a day's worth
    const std::uint64_t start = monotonicns();
    const std::uint32_t first = clockms();
    sleepuntilns(start + 120'000'000);
    const std::uint32_t second = clockms();
    const std::uint64_t end = monotonicns();
    EXPECT_GE(second - first, 119u);
    EXPECT_LE(second - first, (end - start) / 1'000'000 + 1);
}

TEST(Clock, RetracesCountFramePeriodsSinceModeSetIncludingMissedOnes) {
    clockstartretraces();
    const std::uint64_t began = monotonicns();
    EXPECT_LE(clockretraces(), 1u);
    sleepuntilns(began + 20 * RETRACE_PERIOD_NS);  // a program that sleeps misses frames
    const std::uint32_t count = clockretraces();
    const std::uint64_t now = monotonicns();
    EXPECT_GE(count, 19u);
    EXPECT_LE(count, (now - began) / RETRACE_PERIOD_NS + 1);
}

}  // namespace
