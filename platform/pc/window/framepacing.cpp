// Frame pacing, the same for every host: at most one frame per period of the
// simulated 70 Hz retrace, none while nothing changed, none at a poll once
// the program marks its own frames. Presenting takes no events: the callers
// pump them (windowpoll) first.
#include "platform/pc/clock/clock.h"
#include "platform/pc/window/shownframe.h"
#include "platform/pc/window/window.h"
#include "platform/pc/window/windowhost.h"
#include "platform/monotonic.h"

namespace qvg::platform {

namespace {

constexpr std::uint64_t NO_PERIOD = ~0ull;

bool programframes = false;  // the program marks its frames: polls show none
std::uint64_t lastperiod = NO_PERIOD;  // of the last frame shown

}  // namespace

void windowforgetframes() {
    shownframeforget();
    programframes = false;
    lastperiod = NO_PERIOD;
}

void windowframes(void) { programframes = true; }

void windowshow(int when) {
    if (!windowhostshows() || (when == SHOW_AT_POLL && programframes)) return;
    std::uint64_t period = monotonicns() / RETRACE_PERIOD_NS;
    if (period == lastperiod && when != SHOW_NEXT_FRAME) return;  // the cheap test first: polls come often
    if (shownframeunchanged()) {
        lastperiod = period;  // this period's frame is the one shown: a later poll in it shows nothing
        return;
    }
    if (period == lastperiod) {
        sleepuntilns((period + 1) * RETRACE_PERIOD_NS);
        period = monotonicns() / RETRACE_PERIOD_NS;
    }
    windowhostpresent(true);
    lastperiod = period;
}

void windowpresent(void) {
    if (windowhostshows()) windowhostpresent(!shownframeunchanged());
}

}  // namespace qvg::platform
