// The host without a window (the browser viewer, where the page shows the
// pictures): every window call is answered as when no window could open.
#include "platform/pc/gamepad/padstate.h"
#include "platform/pc/window/window.h"
#include "platform/pc/window/windowhost.h"

namespace qvg::platform {

void windowsetdefault(int) {}
void windowbegin(void) {}
void windowend(void) {}
int windowisopen(void) { return 0; }
bool windowhostshows() { return false; }
void windowhostpresent(bool) {}
void windowsettitle(const char*) {}
void windowsetscale(int) {}
void windowsetfullscreen(int) {}
void windowsetresizable(int) {}
void windowpoll(void) {}
void windowwait(void) {}

void windowmouse(int16_t* x, int16_t* y, int16_t* buttons) {
    *x = 160;  // where a mouse driver's reset puts it
    *y = 100;
    *buttons = 0;
}

void windowpointer(int) {}
void windowsaved(const char*) {}

void padlook() {}  // no pads either

}  // namespace qvg::platform
