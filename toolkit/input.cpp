#include "toolkit/input.h"

#include "platform/pc/window.h"

uint16_t readkey(void) { return keyboardread(); }

int pushkey(uint16_t code) { return keyboardstore(code); }

void mousestate(int16_t* x, int16_t* y, int16_t* buttons) {
    windowmouse(x, y, buttons);
    windowshow(SHOW_IF_DUE);
}

void mousepointer(int on) { windowpointer(on); }
