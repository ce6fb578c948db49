/*
 * Holds the state of up to PAD_SLOTS pads, fed by the connect, button and axis functions. Button
 * and axis access goes through padat, which gives null for a bad or empty slot, so changes there
 * are dropped and reads give false or 0. Presses add up until padtakepresses clears them, while
 * held buttons and axes show the latest value.
 */
#include "platform/pc/padstate.h"

#include <cstdlib>

namespace qvg::platform {

namespace {

struct Pad {
    bool connected = false;
    bool down[PAD_BUTTON_COUNT] = {};
    std::uint16_t presses[PAD_BUTTON_COUNT] = {};  // saturates rather than wrap to 0
    int axes[PAD_AXIS_COUNT] = {};
};

Pad pads[PAD_SLOTS];

Pad* padat(int slot) { return slot >= 0 && slot < PAD_SLOTS && pads[slot].connected ? &pads[slot] : nullptr; }

bool validbutton(int button) { return button >= 0 && button < PAD_BUTTON_COUNT; }

}  // namespace

void padconnect(int slot) {
    if (slot < 0 || slot >= PAD_SLOTS) return;
    // Clears old counts and axes even if the slot was already connected.
    pads[slot] = Pad{};
    pads[slot].connected = true;
}

// Nothing of a pad that went stays held or pending for whatever takes its slot.
void paddisconnect(int slot) {
    if (slot >= 0 && slot < PAD_SLOTS) pads[slot] = Pad{};
}

int padfreeslot() {
    for (int slot = 0; slot < PAD_SLOTS; ++slot)
        if (!pads[slot].connected) return slot;
    return -1;
}

void padbutton(int slot, int button, bool down) {
    Pad* pad = padat(slot);
    if (!pad || !validbutton(button)) return;
    // Only a change from up to down counts, so this must read the old state before the next line
    // replaces it.
    if (down && !pad->down[button] && pad->presses[button] < 0xFFFF) ++pad->presses[button];
    pad->down[button] = down;
}

void padaxis(int slot, int axis, int value) {
    Pad* pad = padat(slot);
    if (!pad || axis < 0 || axis >= PAD_AXIS_COUNT) return;
    pad->axes[axis] = value < -32768 ? -32768 : value > 32767 ? 32767 : value;
}

int padcount() {
    int count = 0;
    for (const Pad& pad : pads) count += pad.connected ? 1 : 0;
    return count;
}

bool padconnected(int slot) { return padat(slot) != nullptr; }

bool paddown(int slot, int button) {
    const Pad* pad = padat(slot);
    return pad && validbutton(button) && pad->down[button];
}

int padtakepresses(int slot, int button) {
    Pad* pad = padat(slot);
    if (!pad || !validbutton(button)) return 0;
    const int presses = pad->presses[button];
    pad->presses[button] = 0;
    return presses;
}

int padaxisvalue(int slot, int axis) {
    const Pad* pad = padat(slot);
    if (!pad || axis < 0 || axis >= PAD_AXIS_COUNT) return 0;
    const int value = pad->axes[axis];
    // The rest is not rescaled: 8000 reads 0 and 8001 reads 8001.
    return std::abs(value) <= PAD_DEADZONE ? 0 : value;
}

}  // namespace qvg::platform
