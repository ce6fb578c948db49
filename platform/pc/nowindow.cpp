// The host without a window (the browser viewer, where the page shows the
// pictures): every window call is answered as when no window could open.
#include "platform/pc/padstate.h"
#include "platform/pc/window.h"

void windowsetdefault(int) {}
void windowbegin(void) {}
void windowend(void) {}
int windowisopen(void) { return 0; }
void windowshow(int) {}
void windowframes(void) {}
void windowsettitle(const char*) {}
void windowsetscale(int) {}
void windowsetfullscreen(int) {}
void windowsetresizable(int) {}
void windowpresent(void) {}
void windowpoll(void) {}
void windowwait(void) {}

void windowmouse(int16_t* x, int16_t* y, int16_t* buttons) {
    *x = 160;  // where a mouse driver's reset puts it
    *y = 100;
    *buttons = 0;
}

void windowpointer(int) {}
void windowsaved(const char*) {}

void qvg::platform::padlook() {}  // no pads either
