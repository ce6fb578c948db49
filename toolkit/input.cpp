/*
 * Passes keyboard, mouse and close-button calls to the platform layer. The calls that take counts
 * run windowshow first, then take and reset the count.
 */
#include "toolkit/input.h"

#include "platform/pc/closerequest.h"
#include "platform/pc/mousebuttons.h"
#include "platform/pc/window.h"

uint16_t readkey(void) { return keyboardread(); }

int pushkey(uint16_t code) { return keyboardstore(code); }

void mousestate(int16_t* x, int16_t* y, int16_t* buttons) {
    windowmouse(x, y, buttons);
    windowshow(SHOW_AT_POLL);
}

void mousepointer(int on) { windowpointer(on); }

int mousepresses(int button, int16_t* x, int16_t* y) {
    windowshow(SHOW_AT_POLL);
    // The 1 asks for presses; mousereleases passes 0 to the same function.
    return mousebuttontake(button, 1, x, y);
}

int mousereleases(int button, int16_t* x, int16_t* y) {
    windowshow(SHOW_AT_POLL);
    return mousebuttontake(button, 0, x, y);
}

int mousewheel(void) {
    windowshow(SHOW_AT_POLL);
    return mousewheeltake();
}

// A program compares readkey's result with this constant, so it must equal the code the platform
// layer stores.
static_assert(KEY_WINDOWCLOSE == qvg::platform::CLOSE_REQUEST_KEY);

void setwindowclose(int mode) { qvg::platform::closeasks(mode == WINDOW_CLOSE_ASKS); }

int windowcloserequested(void) {
    windowshow(SHOW_AT_POLL);
    return qvg::platform::closetakerequests();
}
