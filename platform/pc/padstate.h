#pragma once
// The game pads as a table any host feeds: pads in numbered slots, their
// buttons (held, and presses since the last look, as keys are counted) and
// axes. Buttons and axes are numbered as the toolkit's PAD_ names.
#include <cstdint>

namespace qvg::platform {

constexpr int PAD_SLOTS = 4;
constexpr int PAD_BUTTON_COUNT = 15;  // A, B, X, Y, Back, Guide, Start, sticks, shoulders, d-pad
constexpr int PAD_AXIS_COUNT = 6;     // left x, y, right x, y, left and right trigger
// Axis values within this of the centre read 0: a stick at rest never sits at 0.
constexpr int PAD_DEADZONE = 8000;
// The d-pad's buttons, for the game port's sticks.
constexpr int PAD_BUTTON_UP = 11, PAD_BUTTON_DOWN = 12, PAD_BUTTON_LEFT = 13, PAD_BUTTON_RIGHT = 14;

// A pad arrived in the slot (nothing held), or went: it reads as released.
void padconnect(int slot);
void paddisconnect(int slot);
int padfreeslot();  // the lowest slot with no pad, -1 when all have one

// Button and axis changes of a connected pad; a press while down is not counted again.
void padbutton(int slot, int button, bool down);
void padaxis(int slot, int axis, int value);  // -32768..32767

int padcount();  // pads connected now
bool padconnected(int slot);
bool paddown(int slot, int button);
int padtakepresses(int slot, int button);  // since the last call; the count starts again at 0
int padaxisvalue(int slot, int axis);      // 0 within PAD_DEADZONE of the centre

// The host takes its pads' news into the table (each host's own file).
void padlook();

}  // namespace qvg::platform
