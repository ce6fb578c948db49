#include "platform/pc/keystate.h"

namespace {

struct Key {
    bool down = false;        // from a source with releases
    bool typed = false;       // from a terminal, until heldtill
    std::uint32_t heldtill = 0;
    std::uint16_t presses = 0;  // saturates, as a counter of the time would not wrap
};

Key keys[KEYSTATE_SCANS];

bool valid(int scan) { return scan > 0 && scan < KEYSTATE_SCANS; }

// ms clocks wrap after 49 days: compare by difference.
bool before(std::uint32_t now, std::uint32_t till) { return static_cast<std::int32_t>(till - now) > 0; }

void count(Key& key) {
    if (key.presses < 0xFFFF) ++key.presses;
}

}  // namespace

void keystatepress(int scan) {
    if (!valid(scan)) return;
    Key& key = keys[scan];
    if (!key.down) count(key);
    key.down = true;
}

void keystaterelease(int scan) {
    if (valid(scan)) keys[scan].down = false;
}

void keystatereleaseall(void) {
    for (Key& key : keys) key.down = false;
}

void keystatetyped(int scan, uint32_t nowms) {
    if (!valid(scan)) return;
    Key& key = keys[scan];
    if (!(key.typed && before(nowms, key.heldtill)) && !key.down) count(key);
    key.typed = true;
    key.heldtill = nowms + KEYSTATE_TERMINAL_HOLD_MS;
}

int keystateisdown(int scan, uint32_t nowms) {
    if (!valid(scan)) return 0;
    const Key& key = keys[scan];
    return key.down || (key.typed && before(nowms, key.heldtill));
}

int keystatetakepresses(int scan) {
    if (!valid(scan)) return 0;
    const int presses = keys[scan].presses;
    keys[scan].presses = 0;
    return presses;
}

int keystatescanofcode(uint16_t code) {
    const int scan = code >> 8;
    // Three runs of ten codes lie end to end, so the remainder picks the function key: 5Fh - 54h
    // is 11, 11 % 10 is 1, and 3Bh + 1 is F2.
    if (scan >= 0x54 && scan <= 0x71) return 0x3B + (scan - 0x54) % 10;  // Shift, Ctrl, Alt + F1..F10
    if (scan >= 0x78 && scan <= 0x83) return scan - 0x76;                // Alt + 1..0, -, =
    switch (scan) {
        case 0x73: return 0x4B;  // Ctrl + Left
        case 0x74: return 0x4D;  // Ctrl + Right
        case 0x75: return 0x4F;  // Ctrl + End
        case 0x76: return 0x51;  // Ctrl + PgDn
        case 0x77: return 0x47;  // Ctrl + Home
        case 0x84: return 0x49;  // Ctrl + PgUp
        default: return scan < KEYSTATE_SCANS ? scan : 0;
    }
}
