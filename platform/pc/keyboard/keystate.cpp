/*
 * Keeps two reasons for a key to be down, a press not yet released and a terminal key whose hold
 * time still runs; the key is down while either lasts. The entry points change keys and copy the
 * result to keystatedown through mirror, so programs can read that table without a call. Nothing
 * runs on a timer: a terminal key goes up only when a later call brings a newer time.
 */
#include "platform/pc/keyboard/keystate.h"

namespace qvg::platform {

uint8_t keystatedown[KEYSTATE_SCANS];

namespace {

struct Key {
    bool down = false;   // from a source with releases
    bool typed = false;  // from a terminal, until heldtill
    std::uint32_t heldtill = 0;
    std::uint16_t presses = 0;  // saturates rather than wrap to 0
};

Key keys[KEYSTATE_SCANS];
// Spares keystateexpire its scan while no terminal key is held.
bool anytyped = false;

bool valid(int scan) { return scan > 0 && scan < KEYSTATE_SCANS; }

// ms clocks wrap after 49 days: compare by difference.
bool before(std::uint32_t now, std::uint32_t till) { return static_cast<std::int32_t>(till - now) > 0; }

void count(Key& key) {
    if (key.presses < 0xFFFF) ++key.presses;
}

void mirror(int scan) { keystatedown[scan] = keys[scan].down || keys[scan].typed; }

}  // namespace

void keystatepress(int scan) {
    if (!valid(scan)) return;
    Key& key = keys[scan];
    if (!key.down && !key.typed) count(key);
    key.down = true;
    mirror(scan);
}

void keystaterelease(int scan) {
    if (!valid(scan)) return;
    keys[scan].down = false;
    mirror(scan);
}

void keystatereleaseall(void) {
    // typed is left alone, so a terminal key still goes up by its time.
    for (int scan = 1; scan < KEYSTATE_SCANS; ++scan) keystaterelease(scan);
}

void keystatetyped(int scan, uint32_t nowms) {
    if (!valid(scan)) return;
    // Expiry comes first so that a key whose hold has run out counts as a new press: typed at 1000
    // it is held till 1500, so a code at 1499 only extends the hold and one at 1500 counts.
    keystateexpire(nowms);
    Key& key = keys[scan];
    if (!key.typed && !key.down) count(key);
    key.typed = true;
    key.heldtill = nowms + KEYSTATE_TERMINAL_HOLD_MS;
    anytyped = true;
    mirror(scan);
}

void keystateexpire(uint32_t nowms) {
    if (!anytyped) return;
    anytyped = false;
    for (int scan = 1; scan < KEYSTATE_SCANS; ++scan) {
        Key& key = keys[scan];
        if (key.typed && !before(nowms, key.heldtill)) {
            key.typed = false;
            mirror(scan);
        }
        anytyped = anytyped || key.typed;
    }
}

int keystateisdown(int scan, uint32_t nowms) {
    if (!valid(scan)) return 0;
    keystateexpire(nowms);
    return keystatedown[scan];
}

int keystatetakepresses(int scan) {
    if (!valid(scan)) return 0;
    const int presses = keys[scan].presses;
    keys[scan].presses = 0;
    return presses;
}

int keystatescanofcode(uint16_t code) {
    const int scan = code >> 8;
    // Three runs of ten: 5Eh (Ctrl+F1) is 10 past 54h, which leaves 0 and gives 3Bh, F1.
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

}  // namespace qvg::platform
