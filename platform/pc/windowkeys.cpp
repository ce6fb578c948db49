#include "platform/pc/windowkeys.h"

#include "platform/pc/keybuffer.h"
#include "platform/pc/keystate.h"
#include "platform/pc/pckeys.h"
#include "platform/pc/windowsdl.h"

namespace {

int shiftstate(Uint16 mod) {
    return (mod & KMOD_SHIFT ? PCKEY_SHIFT : 0) | (mod & KMOD_CTRL ? PCKEY_CTRL : 0) |
           (mod & KMOD_ALT ? PCKEY_ALT : 0) | (mod & KMOD_NUM ? PCKEY_NUMLOCK : 0) |
           (mod & KMOD_CAPS ? PCKEY_CAPSLOCK : 0);
}

// The shifts, locks and F11/F12: scan codes for the key state, no BIOS code.
int otherscan(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x1D;
        case SDL_SCANCODE_LSHIFT: return 0x2A;
        case SDL_SCANCODE_RSHIFT: return 0x36;
        case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x38;
        case SDL_SCANCODE_CAPSLOCK: return 0x3A;
        case SDL_SCANCODE_NUMLOCKCLEAR: return 0x45;
        case SDL_SCANCODE_SCROLLLOCK: return 0x46;
        case SDL_SCANCODE_F11: return 0x57;
        case SDL_SCANCODE_F12: return 0x58;
        case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
        default: return 0;
    }
}

}  // namespace

// Scan codes by SDL's (USB usage) scan code: the letters, digits and typing
// keys, F1 to F10, the grey keys and the keypad.
int windowscan(SDL_Scancode key) {
    static constexpr char LETTERS[] =
        "\x1e\x30\x2e\x20\x12\x21\x22\x23\x17\x24\x25\x26\x32\x31\x18\x19\x10\x13\x1f\x14\x16\x2f\x11\x2d\x15\x2c";
    // SDL_SCANCODE_1 .. SDL_SCANCODE_SLASH: 1-0, Enter, Esc, Backspace, Tab, Space, - = [ ] \ #(non-US) ; ' ` , . /
    static constexpr char TYPING[] = "\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x1c\x01\x0e\x0f\x39\x0c\x0d\x1a\x1b"
                                     "\x2b\x2b\x27\x28\x29\x33\x34\x35";
    // SDL_SCANCODE_INSERT .. SDL_SCANCODE_UP
    static constexpr char GREY[] = "\x52\x47\x49\x53\x4f\x51\x4d\x4b\x50\x48";
    // SDL_SCANCODE_KP_DIVIDE .. SDL_SCANCODE_KP_PERIOD
    static constexpr char KEYPAD[] = "\x35\x37\x4a\x4e\x1c\x4f\x50\x51\x4b\x4c\x4d\x47\x48\x49\x52\x53";
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return LETTERS[key - SDL_SCANCODE_A];
    if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_SLASH) return TYPING[key - SDL_SCANCODE_1];
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return SCAN_F1 + (key - SDL_SCANCODE_F1);
    if (key >= SDL_SCANCODE_INSERT && key <= SDL_SCANCODE_UP) return GREY[key - SDL_SCANCODE_INSERT];
    if (key >= SDL_SCANCODE_KP_DIVIDE && key <= SDL_SCANCODE_KP_PERIOD)
        return KEYPAD[key - SDL_SCANCODE_KP_DIVIDE] | PCKEY_KEYPAD;
    return otherscan(key);
}

std::uint16_t windowkeycode(const SDL_Keysym& key) {
    const int scan = windowscan(key.scancode);
    const int state = shiftstate(key.mod);
    if (key.sym >= SDLK_a && key.sym <= SDLK_z && !(scan & PCKEY_KEYPAD) && scan != 0) {
        // The letter the layout gives, on the key where it is.
        const int letter = static_cast<int>(key.sym);
        const bool upper = ((state & PCKEY_SHIFT) != 0) != ((state & PCKEY_CAPSLOCK) != 0);
        const int ascii = state & PCKEY_ALT ? 0 : state & PCKEY_CTRL ? letter & 0x1F : upper ? letter - 32 : letter;
        return static_cast<std::uint16_t>(scan << 8 | ascii);
    }
    return scan != 0 ? pckeycode(scan, state) : 0;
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
