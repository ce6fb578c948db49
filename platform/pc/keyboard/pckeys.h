#pragma once
// The PC keyboard BIOS's key codes (interrupt 16h function 00h): the scan code
// in the high byte, the ASCII code in the low byte, 0 for extended keys. Keys
// map as the BIOS maps them for the US layout.
#include "qvg/platform/capi.h"
#include "qvg/platform/pc/scancodes.h"

namespace qvg::platform {

// Shift-state bits, as the BIOS keeps them at 0040h:0017h.
enum {
    PCKEY_SHIFT = 0x01,
    PCKEY_CTRL = 0x04,
    PCKEY_ALT = 0x08,
    PCKEY_NUMLOCK = 0x20,
    PCKEY_CAPSLOCK = 0x40,
};
// Added to a scan code for the keys of the numeric keypad (digits, operators,
// its Enter), which share scan codes with the grey keys.
enum { PCKEY_KEYPAD = 0x100 };


// The code of a key pressed with the given shift state; 0 when function 00h
// gives nothing for it (a shift key alone, F11, Ctrl+1, ...).
uint16_t pckeycode(int scan, int shiftstate);

// The code of an ASCII character typed as one key (with Shift where the US
// layout needs it); 0 for bytes that no key gives.
uint16_t pccharcode(uint8_t ch);

}  // namespace qvg::platform
