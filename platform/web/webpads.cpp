// The pads in a web page: the Gamepad API, read at each look (runtime.js
// gives the browser's pads in the toolkit's button and axis order). The
// browser's index is the pad's number.
#include <emscripten.h>

#include "platform/pc/padstate.h"
#include "platform/pc/window.h"

namespace qvg::platform {

namespace {

// Per pad: connected, the buttons as bits, then the axes.
constexpr int FIELDS = 2 + PAD_AXIS_COUNT;

EM_JS(void, pagepads, (int* fields, int pads), { Module.qvgpage.pads(HEAP32, fields, pads); });

}  // namespace

void padlook() {
    windowpoll();  // the browser's turn, once a frame: its pads change only then
    int fields[PAD_SLOTS * FIELDS];
    pagepads(fields, PAD_SLOTS);
    for (int slot = 0; slot < PAD_SLOTS; ++slot) {
        const int* pad = fields + slot * FIELDS;
        if (!pad[0]) {
            if (padconnected(slot)) paddisconnect(slot);
            continue;
        }
        if (!padconnected(slot)) padconnect(slot);
        for (int button = 0; button < PAD_BUTTON_COUNT; ++button) {
            const bool down = (pad[1] >> button & 1) != 0;
            if (down != paddown(slot, button)) padbutton(slot, button, down);
        }
        for (int axis = 0; axis < PAD_AXIS_COUNT; ++axis) padaxis(slot, axis, pad[2 + axis]);
    }
}

}  // namespace qvg::platform
