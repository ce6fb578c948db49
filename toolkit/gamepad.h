#pragma once
// Game pads, and the game port as the BIOS read it over them.
//
// Pads come through the host's game-controller support (SDL2's mapping
// database on the desktop, so that common pads work as they are; the page's
// Gamepad API in a browser). They may come and go while the program runs: a
// pad keeps its number, 0 to GAMEPAD_MAX - 1, while it is there; the next to
// arrive takes the lowest free number (a fifth waits for one). A number with
// no pad (one that went away, even with buttons held) reads as released:
// nothing down, nothing pressed, axes 0. While the window lacks the focus a
// pad's presses are not its (releases still come). Each call is a poll, as
// the keyboard's are (see toolkit/input.h).
//
// gamepaddown is 1 while the button is down; gamepadpressed gives its presses
// since the last gamepadpressed for it (then the count starts again at 0), as
// keypressed counts keys. In a browser the pads are read at each poll, at
// most once a frame: a press shorter than that may be missed there.
//
// gamepadaxis gives -32768 (left, up) to 32767 (right, down) for the sticks
// and 0 to 32767 for the triggers; within GAMEPAD_DEADZONE of the centre it
// gives 0, since a stick at rest never sits exactly there. Beyond it the value
// is the pad's own.
//
// The game port (BIOS interrupt 15h function 84h): stick A is pad 0, stick B
// pad 1. joystickbuttons gives the four buttons as bits, 1 for pressed: bit 0
// stick A button 1 (the pad's A), bit 1 A's button 2 (the pad's B), bits 2
// and 3 stick B's. The BIOS (function 84h, DX 0) gave them in bits 4 to 7 of
// AL, inverted (0 pressed): ours is (~AL >> 4) & 0x0F. joystickposition gives
// a stick's x and y as function 84h, DX 1, gave them on a typical card with a
// 250 kOhm stick: 0 (left, up) to JOYSTICK_RANGE 416 (0x1A0; right, down),
// 208 at rest; the left stick, or the d-pad while the stick is at rest. It
// returns 1, or 0 with 0, 0 when no pad is there (as the BIOS read a port with
// no stick); x or y may be NULL.
#include "platform/capi.h"

QVG_BEGIN_C

enum {
    GAMEPAD_MAX = 4,           // pads read at once
    GAMEPAD_DEADZONE = 8000,   // axis values within this of the centre read 0
};

// Buttons, as the pad's mapping names them (an Xbox-style layout: A at the bottom).
enum {
    PAD_A, PAD_B, PAD_X, PAD_Y,
    PAD_BACK, PAD_GUIDE, PAD_START,
    PAD_LEFTSTICK, PAD_RIGHTSTICK,        // the sticks pressed in
    PAD_LEFTSHOULDER, PAD_RIGHTSHOULDER,
    PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT,  // the d-pad
    PAD_BUTTONS
};

// Axes.
enum { PAD_LEFTX, PAD_LEFTY, PAD_RIGHTX, PAD_RIGHTY, PAD_LEFTTRIGGER, PAD_RIGHTTRIGGER, PAD_AXES };

int gamepadcount(void);              // pads there now
int gamepadconnected(int pad);       // 1 when a pad has this number
int gamepaddown(int pad, int button);
int gamepadpressed(int pad, int button);
int gamepadaxis(int pad, int axis);

enum { JOYSTICK_A = 0, JOYSTICK_B = 1, JOYSTICK_RANGE = 416 };
int joystickbuttons(void);
int joystickposition(int stick, int16_t* x, int16_t* y);

QVG_END_C
