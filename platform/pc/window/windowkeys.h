#pragma once
// The window's keys as the PC saw them: SDL's physical keys (USB usages) as
// PC scan codes, and key events as BIOS key codes.
#include <SDL.h>
#include <cstdint>

namespace qvg::platform {

// The PC scan code of a physical key, with PCKEY_KEYPAD added for the keys of
// the numeric keypad; 0 for keys the PC keyboard did not have.
int windowscan(SDL_Scancode key);

// The BIOS code of a key pressed: letters as the host's layout places them,
// the rest by position as on the US layout; 0 when the BIOS gives none.
std::uint16_t windowkeycode(const SDL_Keysym& key);

}  // namespace qvg::platform
