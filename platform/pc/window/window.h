#pragma once
// The host's window onto the simulated VGA (SDL2). Mode 13h opens it, mode 3
// and the program's end close it. Whether there is one is decided when it
// would open:
//   QVG_DISPLAY=window   always try to open one
//   QVG_DISPLAY=none     never
//   unset                when a display is there (DISPLAY or WAYLAND_DISPLAY)
//                        and the program has not asked for none by default
// A window that cannot be opened is one line on standard error; the program
// goes on without it.
// The program sets the title, scale, full screen and resizing (below); what
// the user sets from outside wins over it:
//   QVG_SCALE=N          the window N times 320 x 200 (1..16)
//   QVG_FULLSCREEN=1|0   full screen on or off
//   QVG_ASPECT=4:3       mode 13h's non-square pixels, as a 4:3 monitor showed them
// The first size, unless set, is the largest whole scale whose window fits
// in the usable desktop (the screen less panels and docks).
#include "qvg/platform/capi.h"

namespace qvg::platform {

// Exit status when the window is closed, as for Ctrl-C.
enum { WINDOW_CLOSED_STATUS = 255 };

// Whether a window opens when QVG_DISPLAY does not say (1 at start).
void windowsetdefault(int open);

void windowbegin(void);  // mode 13h: opens the window, or keeps the open one
void windowend(void);    // mode 3: shows the last frame and closes the window
int windowisopen(void);

// Presenting the surface through the DAC. Frames are those of the simulated
// 70 Hz retrace: at most one is presented per frame period. Presenting takes
// no events: a caller that polls calls windowpoll first.
enum {
    SHOW_AT_POLL,    // as SHOW_IF_DUE until windowframes, then never
    SHOW_IF_DUE,     // unless one was presented in this frame period
    SHOW_NEXT_FRAME, // now, or at the start of the next period if one was
};
void windowshow(int when);
// The program marks its frames itself (waitretrace, showscreen): until the
// window closes, polls that do not wait show no frame, so none shows a
// drawing half done.
void windowframes(void);

// Settings from the program, kept for the next window and applied to the
// open one; the variables above override them.
void windowsettitle(const char* title);  // NULL or "": the program's name
void windowsetscale(int scale);          // 1..16; 0: the largest that fits
void windowsetfullscreen(int on);
void windowsetresizable(int on);         // 1 at start

// Converts, uploads and renders the surface now, whatever the pacing (for
// measuring the presentation itself).
void windowpresent(void);

void windowpoll(void);  // takes pending events: keys, mouse, resizing, closing
void windowwait(void);  // waits for events without using the processor, then takes them

// The mouse in screen coordinates 0..319 x 0..199, buttons 1 left, 2 right,
// 4 middle; without a window, the last position and no buttons.
void windowmouse(int16_t* x, int16_t* y, int16_t* buttons);
// Shows (1) or hides (0) the host's pointer over the window.
void windowpointer(int visible);

// A picture of the screen was saved as filename: the browser offers it as a
// download; the desktop has it in its folder already.
void windowsaved(const char* filename);

}  // namespace qvg::platform
