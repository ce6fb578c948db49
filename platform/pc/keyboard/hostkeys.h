#pragma once
// Host key events as the PC keyboard gives them. Hosts name keys by their USB
// usage (SDL's scan codes and the browser's KeyboardEvent.code both come down
// to it); the PC names them by scan code.
#include "qvg/platform/capi.h"

namespace qvg::platform {

// The PC scan code (with PCKEY_KEYPAD for the keypad) of the key at a USB
// usage: the letters, digits and typing keys, F1 to F12, the grey keys, the
// keypad, the shifts and locks; 0 for keys the PC keyboard did not have.
int usbkeyscan(int usage);

// The BIOS code of a key pressed at a USB usage with the given shift state
// (platform/pc/keyboard/pckeys.h), 0 when the BIOS gives none. letter is the letter
// 'a'..'z' the host's layout puts on that key, or 0: letters are typed as the
// layout places them, the rest by position as on the US layout.
uint16_t hostkeycode(int usage, int letter, int shiftstate);

}  // namespace qvg::platform
