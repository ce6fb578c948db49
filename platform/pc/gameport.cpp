#include "platform/pc/gameport.h"

#include "platform/pc/padstate.h"

namespace qvg::platform {

namespace {

constexpr int BUTTON_1 = 0, BUTTON_2 = 1;  // the pad's A and B
constexpr int LEFT_X = 0, LEFT_Y = 1;

// An axis, or full over when only the d-pad says a way.
int way(int slot, int axis, int less, int more) {
    const int value = padaxisvalue(slot, axis);
    if (value != 0) return value;
    return (paddown(slot, more) ? 32767 : 0) - (paddown(slot, less) ? 32768 : 0);
}

// -32768..32767 onto 0..GAMEPORT_RANGE, the rest at the centre.
std::int16_t position(int value) { return static_cast<std::int16_t>((value + 32768L) * GAMEPORT_RANGE / 65535); }

}  // namespace

int gameportbuttons() {
    int bits = 0;
    for (int stick = 0; stick < 2; ++stick) {
        if (paddown(stick, BUTTON_1)) bits |= 1 << (stick * 2);
        if (paddown(stick, BUTTON_2)) bits |= 2 << (stick * 2);
    }
    return bits;
}

bool gameportposition(int stick, std::int16_t* x, std::int16_t* y) {
    if ((stick != 0 && stick != 1) || !padconnected(stick)) {
        *x = *y = 0;
        return false;
    }
    *x = position(way(stick, LEFT_X, PAD_BUTTON_LEFT, PAD_BUTTON_RIGHT));
    *y = position(way(stick, LEFT_Y, PAD_BUTTON_UP, PAD_BUTTON_DOWN));
    return true;
}

}  // namespace qvg::platform
