#include "platform/pc/keyboard.h"

#include <cstdlib>

#include "platform/pc/clock.h"
#include "platform/pc/keybuffer.h"
#include "platform/pc/keystate.h"
#include "platform/pc/terminalinput.h"
#include "platform/pc/window.h"

namespace {

// Key-state calls between two looks at the clock, and the time between polls
// they make themselves: a game loop's waitretrace polls every frame, so a loop
// on keyisdown alone costs a clock reading now and then and a poll a frame.
constexpr int CALLS_PER_CLOCK_LOOK = 32;
constexpr std::uint32_t POLL_EVERY_MS = 10;

bool fromterminal = false;  // the terminal's keys go to the key state
int untilclocklook = 0;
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

void pollnowandthen() {
    if (--untilclocklook > 0) return;
    untilclocklook = CALLS_PER_CLOCK_LOOK;
    const std::uint32_t now = clockms();
    if (now - lastpoll < POLL_EVERY_MS && lastpoll != 0) return;
    lastpoll = now;
    keystatepoll();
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

int keyisdown(int scan) {
    pollnowandthen();
    return keystateisdown(scan, fromterminal ? clockms() : 0);
}

int keytakepresses(int scan) {
    pollnowandthen();
    return keystatetakepresses(scan);
}
