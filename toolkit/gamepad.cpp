/*
 * Answers pad and game port questions from state held by the platform layer, keeping none here.
 * Each function calls padlook first, so the answer reflects a fresh poll rather than the last one.
 */
#include "toolkit/gamepad.h"

#include "platform/pc/gameport.h"
#include "platform/pc/padstate.h"

namespace pads = qvg::platform;

// Pad, button and axis numbers go to the platform layer untranslated, so a constant changed on one
// side alone must stop the build.
static_assert(GAMEPAD_MAX == pads::PAD_SLOTS && GAMEPAD_DEADZONE == pads::PAD_DEADZONE);
static_assert(PAD_BUTTONS == pads::PAD_BUTTON_COUNT && PAD_AXES == pads::PAD_AXIS_COUNT);
static_assert(PAD_UP == pads::PAD_BUTTON_UP && PAD_RIGHT == pads::PAD_BUTTON_RIGHT);
static_assert(JOYSTICK_RANGE == pads::GAMEPORT_RANGE);

int gamepadcount(void) {
    pads::padlook();
    return pads::padcount();
}

int gamepadconnected(int pad) {
    pads::padlook();
    return pads::padconnected(pad);
}

int gamepaddown(int pad, int button) {
    pads::padlook();
    return pads::paddown(pad, button);
}

int gamepadpressed(int pad, int button) {
    pads::padlook();
    return pads::padtakepresses(pad, button);
}

int gamepadaxis(int pad, int axis) {
    pads::padlook();
    return pads::padaxisvalue(pad, axis);
}

int joystickbuttons(void) {
    pads::padlook();
    return pads::gameportbuttons();
}

int joystickposition(int stick, int16_t* x, int16_t* y) {
    pads::padlook();
    std::int16_t across = 0, down = 0;
    // With no pad there, across and down are still stored, so the caller's variables are written
    // whatever the result.
    const bool there = pads::gameportposition(stick, &across, &down);
    if (x) *x = across;  // either may be NULL, for a program that needs one
    if (y) *y = down;
    return there;
}
