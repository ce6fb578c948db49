#include "platform/pc/keyboard.h"

#include <algorithm>
#include <cstdlib>

#include "platform/pc/clock.h"
#include "platform/pc/keybuffer.h"
#include "platform/pc/keystate.h"
#include "platform/pc/terminalinput.h"
#include "platform/pc/window.h"

namespace {

// A poll of keydown's own when none came for this long. Reading the clock
// costs more than a look at the table: a tight loop reads it every few calls
// only (up to LOOK_EVERY_MOST), a slow loop at every call.
constexpr std::uint32_t POLL_EVERY_MS = 10;
constexpr int LOOK_EVERY_MOST = 64;

bool fromterminal = false;  // the terminal's keys go to the key state
int untillook = 0;
int lookevery = 1;
bool polled = false;
std::uint32_t lastlook = 0;
std::uint32_t lastpoll = 0;

// Takes every key the terminal has, into the BIOS buffer and the key state.
void taketerminalkeys() {
    uint16_t code = 0;
    while (terminalwaiting() && terminalreadkey(&code)) {
        keybufferstore(code);
        keystatetyped(keystatescanofcode(code), clockms());
    }
}

void keystatepoll() {
    if (windowisopen()) {
        windowshow(SHOW_AT_POLL);
    } else {
        fromterminal = true;
        taketerminalkeys();
    }
}

void lookatclock() {
    const std::uint32_t now = clockms();
    lookevery = now == lastlook ? std::min(lookevery * 2, LOOK_EVERY_MOST) : 1;
    lastlook = now;
    if (!polled || now - lastpoll >= POLL_EVERY_MS) {
        polled = true;
        lastpoll = now;
        keystatepoll();
    }
    keystateexpire(now);
    untillook = fromterminal && !windowisopen() ? 1 : lookevery;  // terminal keys go up by the clock
}

}  // namespace

bool keywaiting(void) {
    if (windowisopen()) {
        windowshow(SHOW_AT_POLL);
        return keybufferwaiting();
    }
    if (fromterminal) taketerminalkeys();
    return keybufferwaiting() || terminalwaiting();
}

uint16_t keyboardread(void) {
    uint16_t code = 0;
    for (;;) {
        if (keybuffertake(&code)) return code;
        if (windowisopen()) {
            windowshow(SHOW_NEXT_FRAME);
            windowwait();
        } else if (terminalreadkey(&code)) {
            if (fromterminal) keystatetyped(keystatescanofcode(code), clockms());
            return code;
        } else {
            std::exit(WINDOW_CLOSED_STATUS);
        }
    }
}

int keyboardstore(uint16_t code) { return keybufferstore(code); }

int keydown(int scan) {
    if (--untillook <= 0) lookatclock();
    return static_cast<unsigned>(scan) < KEYSTATE_SCANS ? keystatedown[scan] : 0;
}

int keypressed(int scan) {
    if (--untillook <= 0) lookatclock();
    return keystatetakepresses(scan);
}
