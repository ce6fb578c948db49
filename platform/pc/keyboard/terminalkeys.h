#pragma once
// The bytes a terminal sends for keys, as PC BIOS key codes: plain ASCII, the
// control characters, and the escape sequences of xterm, VT220, rxvt and the
// Linux console for the arrows, Home to Delete and F1 to F10 (with their
// Shift, Ctrl and Alt forms), the keypad in application mode, and Esc
// followed by a key for Alt.
#include "qvg/platform/capi.h"

namespace qvg::platform {

// Decodes the key at the start of bytes[0..count). Returns how many bytes it
// took, with *code the key's code or 0 for bytes that give no key (a sequence
// for a key the BIOS does not report, a byte outside ASCII). Returns 0 when
// the bytes could be the start of a longer sequence and more may follow;
// with nomore set, whatever is there is decoded (a lone ESC is the Esc key).
size_t terminalkey(const uint8_t* bytes, size_t count, int nomore, uint16_t* code);

}  // namespace qvg::platform
