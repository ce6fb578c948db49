#pragma once
// The game port as BIOS interrupt 15h function 84h read it, over the pads:
// stick A is pad 0, stick B pad 1; each stick's two buttons are its pad's A
// and B, its position the left stick (or the d-pad while the stick rests).
#include <cstdint>

namespace qvg::platform {

// The largest position a typical card gave (a 250 kOhm stick); the centre is half.
constexpr int GAMEPORT_RANGE = 0x1A0;

// Bits 0 and 1 stick A's buttons 1 and 2, bits 2 and 3 stick B's; 1 pressed.
int gameportbuttons();
// The stick's position, 0..GAMEPORT_RANGE each way; false and 0, 0 without its pad.
bool gameportposition(int stick, std::int16_t* x, std::int16_t* y);

}  // namespace qvg::platform
