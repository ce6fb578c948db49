#include "platform/pc/window/windowkeys.h"

#include "platform/pc/keyboard/hostkeys.h"
#include "platform/pc/keyboard/keybuffer.h"
#include "platform/pc/keyboard/keystate.h"
#include "platform/pc/keyboard/pckeys.h"
#include "platform/pc/window/windowsdl.h"

namespace qvg::platform {

namespace {

int shiftstate(Uint16 mod) {
    return (mod & KMOD_SHIFT ? PCKEY_SHIFT : 0) | (mod & KMOD_CTRL ? PCKEY_CTRL : 0) |
           (mod & KMOD_ALT ? PCKEY_ALT : 0) | (mod & KMOD_NUM ? PCKEY_NUMLOCK : 0) |
           (mod & KMOD_CAPS ? PCKEY_CAPSLOCK : 0);
}

}  // namespace

// SDL's scan codes are USB usages.
int windowscan(SDL_Scancode key) { return usbkeyscan(static_cast<int>(key)); }

std::uint16_t windowkeycode(const SDL_Keysym& key) {
    const int letter = key.sym >= SDLK_a && key.sym <= SDLK_z ? static_cast<int>(key.sym) : 0;
    return hostkeycode(static_cast<int>(key.scancode), letter, shiftstate(key.mod));
}

namespace windowsdl {

// Press and release by physical key into the key state; a press (and each of
// the host's repeats) into the BIOS buffer as its code. Alt+Enter switches
// full screen and is no key.
void keyevent(const SDL_KeyboardEvent& event) {
    const SDL_Keysym& key = event.keysym;
    const int scan = windowscan(key.scancode) & 0xFF;
    if (event.type == SDL_KEYUP) {
        keystaterelease(scan);
        return;
    }
    keystatepress(scan);
    if ((key.mod & KMOD_ALT) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER)) {
        if (!event.repeat) togglefullscreen();
        return;
    }
    if (const std::uint16_t code = windowkeycode(key)) keybufferstore(code);
}

}  // namespace windowsdl

}  // namespace qvg::platform
