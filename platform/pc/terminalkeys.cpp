#include "platform/pc/terminalkeys.h"

#include "platform/pc/pckeys.h"

namespace {

constexpr uint8_t ESC = 0x1B;

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
int shiftstate(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return (bits & 1 ? PCKEY_SHIFT : 0) | (bits & 2 ? PCKEY_ALT : 0) | (bits & 4 ? PCKEY_CTRL : 0);
}

// The key of a CSI or SS3 sequence's final byte (arrows, Home, End, F1-F4).
int letterscan(uint8_t final) {
    switch (final) {
        case 'A': return SCAN_UP;
        case 'B': return SCAN_DOWN;
        case 'C': return SCAN_RIGHT;
        case 'D': return SCAN_LEFT;
        case 'H': return SCAN_HOME;
        case 'F': return SCAN_END;
        case 'P': return SCAN_F1;
        case 'Q': return SCAN_F1 + 1;
        case 'R': return SCAN_F1 + 2;
        case 'S': return SCAN_F1 + 3;
        default: return 0;
    }
}

// The key of a VT220 "CSI number ~" sequence.
int tildescan(int number) {
    switch (number) {
        case 1: case 7: return SCAN_HOME;
        case 2: return SCAN_INSERT;
        case 3: return SCAN_DELETE;
        case 4: case 8: return SCAN_END;
        case 5: return SCAN_PGUP;
        case 6: return SCAN_PGDN;
        case 11: case 12: case 13: case 14: case 15: return SCAN_F1 + number - 11;
        case 17: case 18: case 19: case 20: case 21: return SCAN_F1 + 5 + number - 17;
        default: return 0;
    }
}

uint16_t keycode(int scan, int state) { return scan ? pckeycode(scan, state) : 0; }

// The key of a CSI sequence's final byte: xterm's and VT220's, and rxvt's
// own forms: ^ for Ctrl and @ for Ctrl+Shift with a "number ~" key, a to d
// for Shift with an arrow.
uint16_t finalkey(uint8_t final, int number, int state) {
    switch (final) {
        case '~': return keycode(tildescan(number), state);
        case '^': return keycode(tildescan(number), PCKEY_CTRL);
        case '@': return number ? keycode(tildescan(number), PCKEY_CTRL | PCKEY_SHIFT) : 0;
        case 'a': case 'b': case 'c': case 'd': return keycode(letterscan(final - 'a' + 'A'), PCKEY_SHIFT);
        default: return keycode(letterscan(final), state);
    }
}

// ESC [ ...: parameters, then a final byte 40h..7Eh. *code 0 for unknown ones.
size_t csi(const uint8_t* bytes, size_t count, uint16_t* code) {
    if (count > 2 && bytes[2] == '[') {  // the Linux console's F1 to F5: ESC [ [ A..E
        if (count < 4) return 0;
        if (bytes[3] == ESC) return 3;  // cut off by the next key's Esc: dropped
        *code = bytes[3] >= 'A' && bytes[3] <= 'E' ? keycode(SCAN_F1 + bytes[3] - 'A', 0) : 0;
        return 4;
    }
    int parameters[2] = {0, 0};
    int which = 0;
    for (size_t i = 2; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (b >= '0' && b <= '9') {
            if (which < 2 && parameters[which] < 1000) parameters[which] = parameters[which] * 10 + (b - '0');
        } else if (b == ';') {
            ++which;
        } else if (b == '$' && which == 0 && i > 2) {  // rxvt's Shift with a "number ~" key
            *code = keycode(tildescan(parameters[0]), PCKEY_SHIFT);
            return i + 1;
        } else if (b >= 0x20 && b <= 0x3F) {
            // other parameter and intermediate bytes: kept going, not used
        } else if (b >= 0x40 && b <= 0x7E) {
            *code = finalkey(b, parameters[0], shiftstate(parameters[1]));
            return i + 1;
        } else {
            *code = 0;  // not a sequence after all: drop what came before this byte
            return i;
        }
    }
    return 0;
}

// ESC O x: arrows, Home, End, F1 to F4, the keypad in application mode, and
// rxvt's Ctrl with an arrow (a to d).
uint16_t ss3(uint8_t final) {
    if (final == 'M') return pckeycode(0x1C | PCKEY_KEYPAD, 0);
    if (final == 'n') return pckeycode(0x53 | PCKEY_KEYPAD, PCKEY_NUMLOCK);
    if (final >= 'a' && final <= 'd') return keycode(letterscan(final - 'a' + 'A'), PCKEY_CTRL);
    if (final >= 'p' && final <= 'y') return pckeycode("\x52\x4f\x50\x51\x4b\x4c\x4d\x47\x48\x49"[final - 'p'] | PCKEY_KEYPAD, PCKEY_NUMLOCK);
    switch (final) {
        case 'j': return pckeycode(0x37 | PCKEY_KEYPAD, 0);
        case 'k': return pckeycode(0x4E | PCKEY_KEYPAD, 0);
        case 'm': return pckeycode(0x4A | PCKEY_KEYPAD, 0);
        case 'o': return pckeycode(0x35 | PCKEY_KEYPAD, 0);
        default: return keycode(letterscan(final), 0);
    }
}

size_t ss3at(const uint8_t* bytes, size_t count, uint16_t* code) {
    if (count < 3) return 0;
    if (bytes[2] == ESC) return 2;  // cut off by the next key's Esc: dropped
    *code = ss3(bytes[2]);
    return 3;
}

uint16_t plainbyte(uint8_t b) {
    if (b == 0x7F || b == 0x08) return 0x0E08;  // what terminals send for Backspace
    if (b >= 0x80) return 0;
    return pccharcode(b);
}

}  // namespace

size_t terminalkey(const uint8_t* bytes, size_t count, int nomore, uint16_t* code) {
    *code = 0;
    if (count == 0) return 0;
    if (bytes[0] != ESC) {
        *code = plainbyte(bytes[0]);
        return 1;
    }
    if (count == 1) {
        if (!nomore) return 0;
        *code = 0x011B;
        return 1;
    }
    const uint8_t next = bytes[1];
    if (next == '[' || next == 'O') {
        const size_t taken = next == '[' ? csi(bytes, count, code) : ss3at(bytes, count, code);
        if (taken != 0 || !nomore) return taken;
        *code = 0x011B;  // an unfinished sequence at the very end: the Esc key, then the rest
        return 1;
    }
    // Esc before a typed key is how terminals send Alt with it.
    const uint16_t plain = next >= 0x20 && next < 0x7F ? pccharcode(next) : 0;
    if (plain == 0) {
        *code = 0x011B;
        return 1;
    }
    *code = pckeycode(plain >> 8, PCKEY_ALT);
    return 2;
}
