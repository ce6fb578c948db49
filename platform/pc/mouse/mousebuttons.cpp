/*
 * Keeps press and release counts for each mouse button, with the place of the last of each, and a
 * running sum of wheel steps. The event functions add to them; the take functions return a count
 * and zero it.
 */
#include "platform/pc/mouse/mousebuttons.h"

namespace qvg::platform {

namespace {

struct Count {
    std::uint16_t times = 0;  // saturates, as the driver's word would not wrap silently
    std::int16_t x = 0, y = 0;
};

Count counts[MOUSE_BUTTONS][2];  // [button][0 releases, 1 presses]
int wheel = 0;

}  // namespace

void mousebuttonevent(int button, int down, int16_t x, int16_t y) {
    if (button < 0 || button >= MOUSE_BUTTONS) return;
    Count& c = counts[button][down ? 1 : 0];
    if (c.times < 0xFFFF) ++c.times;
    c.x = x;
    c.y = y;
}

void mousewheelevent(int steps) { wheel += steps; }

int mousebuttontake(int button, int down, int16_t* x, int16_t* y) {
    if (button < 0 || button >= MOUSE_BUTTONS) return 0;
    Count& c = counts[button][down ? 1 : 0];
    const int times = c.times;
    // Only the count is cleared: another take without a new event gives 0 and the same place.
    c.times = 0;
    *x = c.x;
    *y = c.y;
    return times;
}

int mousewheeltake(void) {
    const int steps = wheel;
    wheel = 0;
    return steps;
}

}  // namespace qvg::platform
