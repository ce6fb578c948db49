#pragma once
// The mouse driver's counts (interrupt 33h functions 05h and 06h): per button,
// the presses and the releases since the last call and where the last of each
// happened; and the wheel's steps. Whatever delivers the mouse (the window, a
// web page) calls the entry points, in screen coordinates 0..319 x 0..199.
#include "qvg/platform/capi.h"

namespace qvg::platform {

// Buttons as the driver numbers them: 0 left, 1 right, 2 middle (the bit in
// a button state is 1 << n).
enum { MOUSE_BUTTONS = 3 };

void mousebuttonevent(int button, int down, int16_t x, int16_t y);
// Steps of the wheel: positive turned away from the user (up), negative towards.
void mousewheelevent(int steps);

// The presses (down 1) or releases (down 0) of the button since the last such
// call, the count starting again at 0; *x, *y where the last one happened
// (0, 0 before any). An unknown button gives 0 and leaves *x, *y alone.
int mousebuttontake(int button, int down, int16_t* x, int16_t* y);
int mousewheeltake(void);  // steps since the last call

}  // namespace qvg::platform
