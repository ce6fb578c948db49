/*
 * Turns a scan code and shift state into a BIOS key code, and a character back into the code of a
 * key that types it. pckeycode picks a helper by the kind of key, and in the helpers Alt goes
 * before Ctrl and Ctrl before Shift. pccharcode searches the same two tables that typingkey
 * indexes, so a change to them alters both directions. No state is kept between calls.
 */
#include "platform/pc/keyboard/pckeys.h"

#include <cstring>

namespace qvg::platform {

namespace {

// ASCII by scan code 00h..39h, unshifted and shifted; \0 where the key types
// nothing (Ctrl, the Shifts, Alt) or, shifted, an ASCII 0 (Shift+Tab).
constexpr char NORMAL[] = "\0\x1b" "1234567890-=\b\t" "qwertyuiop[]\r\0" "asdfghjkl;'`\0\\" "zxcvbnm,./\0*\0 ";
constexpr char SHIFTED[] = "\0\x1b" "!@#$%^&*()_+\b\0" "QWERTYUIOP{}\r\0" "ASDFGHJKL:\"~\0|" "ZXCVBNM<>?\0*\0 ";
// Less one for the NUL that ends the string literal; the zeros inside it are entries.
constexpr int TYPING_KEYS = sizeof NORMAL - 1;
static_assert(TYPING_KEYS == 0x3A && sizeof SHIFTED == sizeof NORMAL);

bool ismodifier(int scan) { return scan == 0x1D || scan == 0x2A || scan == 0x36 || scan == 0x38; }

uint16_t code(int scan, int ascii) { return static_cast<uint16_t>(scan << 8 | ascii); }

uint16_t ctrlcode(int scan) {
    const char c = NORMAL[scan];
    // The low five bits of a letter are its control character: c is 63h, so Ctrl+C gives 2E03h.
    if (c >= 'a' && c <= 'z') return code(scan, c & 0x1F);
    switch (scan) {
        case 0x01: return 0x011B;
        case 0x03: return 0x0300;  // Ctrl+2 is NUL
        case 0x07: return 0x071E;
        case 0x0C: return 0x0C1F;
        case 0x0E: return 0x0E7F;
        case 0x1A: return 0x1A1B;
        case 0x1B: return 0x1B1D;
        case 0x1C: return 0x1C0A;
        case 0x2B: return 0x2B1C;
        case 0x39: return 0x3920;
        default: return 0;
    }
}

uint16_t altcode(int scan) {
    const char c = NORMAL[scan];
    if (c >= 'a' && c <= 'z') return code(scan, 0);
    // The key 1 is scan 02h, and 02h + 76h = 78h.
    if (scan >= 0x02 && scan <= 0x0D) return code(scan + 0x76, 0);  // digits, - and = : 78h..83h
    if (scan == 0x39) return 0x3920;
    return 0;
}

uint16_t typingkey(int scan, int state) {
    if (state & PCKEY_ALT) return altcode(scan);
    if (state & PCKEY_CTRL) return ctrlcode(scan);
    const char c = NORMAL[scan];
    bool shifted = (state & PCKEY_SHIFT) != 0;
    // Caps Lock reverses Shift for letters only, so with both on the A key types a small a.
    if (c >= 'a' && c <= 'z' && (state & PCKEY_CAPSLOCK)) shifted = !shifted;
    return code(scan, static_cast<uint8_t>(shifted ? SHIFTED[scan] : c));
}

// F1 (3Bh) becomes 54h with Shift, 5Eh with Ctrl and 68h with Alt, three runs of ten that
// keystatescanofcode folds back.
uint16_t functionkey(int scan, int state) {
    if (state & PCKEY_ALT) return code(scan + 0x2D, 0);
    if (state & PCKEY_CTRL) return code(scan + 0x23, 0);
    if (state & PCKEY_SHIFT) return code(scan + 0x19, 0);
    return code(scan, 0);
}

// Home to Delete on the grey block (and the keypad without Num Lock).
uint16_t editingkey(int scan, int state) {
    if (state & PCKEY_ALT) return 0;
    if (state & PCKEY_CTRL) {
        switch (scan) {
            case SCAN_HOME: return 0x7700;
            case SCAN_PGUP: return 0x8400;
            case SCAN_LEFT: return 0x7300;
            case SCAN_RIGHT: return 0x7400;
            case SCAN_END: return 0x7500;
            case SCAN_PGDN: return 0x7600;
            default: return 0;
        }
    }
    return code(scan, 0);
}

uint16_t keypadkey(int scan, int state) {
    switch (scan) {
        case 0x1C: return state & PCKEY_ALT ? 0 : (state & PCKEY_CTRL ? 0x1C0A : 0x1C0D);
        case 0x35: return state & (PCKEY_CTRL | PCKEY_ALT) ? 0 : 0x352F;
        case 0x37: return state & (PCKEY_CTRL | PCKEY_ALT) ? 0 : 0x372A;
        case 0x4A: return state & (PCKEY_CTRL | PCKEY_ALT) ? 0 : 0x4A2D;
        case 0x4E: return state & (PCKEY_CTRL | PCKEY_ALT) ? 0 : 0x4E2B;
        default: break;
    }
    if (scan < SCAN_HOME || scan > SCAN_DELETE) return 0;
    // Num Lock, inverted by Shift, makes the keypad type digits.
    const bool digits = ((state & PCKEY_NUMLOCK) != 0) != ((state & PCKEY_SHIFT) != 0);
    // Indexed from Home: End is 4Fh, 8 past 47h, and gives 1. The - and + only fill their places,
    // as the switch above has already answered for 4Ah and 4Eh.
    if (digits && !(state & (PCKEY_CTRL | PCKEY_ALT))) return code(scan, "789-456+1230."[scan - SCAN_HOME]);
    // The 5 in the middle has no movement to fall back on.
    if (scan == 0x4C) return 0;
    return editingkey(scan, state & ~PCKEY_SHIFT);
}

}  // namespace

uint16_t pckeycode(int scan, int state) {
    // Tested first, since the flag lifts the scan code above the ranges compared below.
    if (scan & PCKEY_KEYPAD) return keypadkey(scan & 0xFF, state);
    // These lie inside the typing tables, where their zero entries would otherwise give a code
    // such as 1D00h for Ctrl alone.
    if (scan <= 0 || ismodifier(scan) || scan == 0x3A) return 0;
    if (scan < TYPING_KEYS) return typingkey(scan, state);
    if (scan >= SCAN_F1 && scan <= SCAN_F10) return functionkey(scan, state);
    // The three scan codes left out are the keypad's -, 5 and +, which have no grey key.
    if (scan >= SCAN_HOME && scan <= SCAN_DELETE && scan != 0x4A && scan != 0x4C && scan != 0x4E)
        return editingkey(scan, state);
    return 0;
}

uint16_t pccharcode(uint8_t ch) {
    // Answered before the search, because 0 also marks the empty places in the tables.
    if (ch == 0) return 0x0300;
    for (int scan = 1; scan < TYPING_KEYS; ++scan) {
        // 37h is the keypad's *; passing over it lets * be found as Shift+8, 092Ah.
        if (ismodifier(scan) || scan == 0x37) continue;
        if (NORMAL[scan] == static_cast<char>(ch)) return code(scan, ch);
        if (SHIFTED[scan] == static_cast<char>(ch)) return code(scan, ch);
    }
    // Reached only when the tables have no match, so 8, 9 and 13 have already become Backspace,
    // Tab and Enter. What is left is Ctrl with a letter: 1 finds a at 1Eh and gives 1E01h.
    if (ch >= 1 && ch <= 26) {
        for (int scan = 0x10; scan < TYPING_KEYS; ++scan)
            if (NORMAL[scan] == static_cast<char>('a' + ch - 1)) return code(scan, ch);
    }
    switch (ch) {
        case 0x1C: return 0x2B1C;
        case 0x1D: return 0x1B1D;
        case 0x1E: return 0x071E;
        case 0x1F: return 0x0C1F;
        case 0x7F: return 0x0E7F;
        default: return 0;
    }
}

}  // namespace qvg::platform
