#include "platform/pc/keyboard.h"

#include <cstdlib>

#include "platform/pc/keybuffer.h"
#include "platform/pc/terminalinput.h"
#include "platform/pc/window.h"

bool keywaiting(void) {
    if (windowisopen()) {
        windowshow(SHOW_IF_DUE);
        return keybufferwaiting();
    }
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
            return code;
        } else {
            std::exit(WINDOW_CLOSED_STATUS);
        }
    }
}

int keyboardstore(uint16_t code) { return keybufferstore(code); }
