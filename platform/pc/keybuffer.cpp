/*
 * A ring of codes: a new key goes held places after head, the oldest is taken at head, and both
 * wrap at KEYBUFFER_KEYS.
 */
#include "platform/pc/keybuffer.h"

namespace {

uint16_t keys[KEYBUFFER_KEYS];
int head = 0;  // the oldest key
int held = 0;

}  // namespace

int keybufferstore(uint16_t code) {
    if (held == KEYBUFFER_KEYS) return 0;
    keys[(head + held) % KEYBUFFER_KEYS] = code;
    ++held;
    return 1;
}

int keybuffertake(uint16_t* code) {
    if (held == 0) return 0;
    *code = keys[head];
    head = (head + 1) % KEYBUFFER_KEYS;
    --held;
    return 1;
}

int keybufferwaiting(void) { return held > 0; }

void keybufferdrop(uint16_t code) {
    int kept = 0;
    for (int i = 0; i < held; ++i) {
        const uint16_t key = keys[(head + i) % KEYBUFFER_KEYS];
        // Kept keys move towards head in place; kept never passes i, so no unread key is
        // overwritten.
        if (key != code) keys[(head + kept++) % KEYBUFFER_KEYS] = key;
    }
    held = kept;
}
