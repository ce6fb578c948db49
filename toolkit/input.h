#pragma once
// The keyboard, the mouse and the window's close button. Keys are the 16-bit codes of the PC BIOS
// (interrupt 16h function 00h): scan code in the high byte, ASCII in the low
// byte, ASCII 0 for extended keys such as the arrows and F1 to F10. They come
// from the window while one is open, else from the terminal (standard input),
// through a 16-key buffer. Each call below is also a poll: it takes the
// window's events, and shows the screen when a frame is due only in a program
// that never calls waitretrace or showscreen (see toolkit/graphics.h).
#include "platform/capi.h"
#include "platform/pc/keyboard.h"  // keywaiting, keydown, keypressed, SCAN_ codes

QVG_BEGIN_C

// Codes of common keys.
enum {
    KEY_ESC = 0x011B,
    KEY_BACKSPACE = 0x0E08,
    KEY_TAB = 0x0F09,
    KEY_ENTER = 0x1C0D,
    KEY_SPACE = 0x3920,
    KEY_UP = 0x4800,
    KEY_DOWN = 0x5000,
    KEY_LEFT = 0x4B00,
    KEY_RIGHT = 0x4D00,
    KEY_HOME = 0x4700,
    KEY_END = 0x4F00,
    KEY_PGUP = 0x4900,
    KEY_PGDN = 0x5100,
    KEY_INSERT = 0x5200,
    KEY_DELETE = 0x5300,
    KEY_F1 = 0x3B00,  // F2 to F10 follow: KEY_F1 + (n - 1) * 0x100
    KEY_F10 = 0x4400,
    KEY_WINDOWCLOSE = 0xFF00,  // no key: the window's close, with WINDOW_CLOSE_ASKS (below)
};

// Waits for a key, without using the processor, and takes it. With no window
// and standard input at its end, no key can come: the program ends as closing
// the window ends it (exit status 255, exit routines run).
uint16_t readkey(void);

// Puts a key code into the buffer as if typed (BIOS function 05h), for
// scripted input. 1 when stored, 0 when the buffer is full.
int pushkey(uint16_t code);

// The mouse in screen coordinates 0..319, 0..199 whatever the window's size;
// buttons as bits: 1 left, 2 right, 4 middle. Without a window: the last
// position (at first the centre) and no buttons.
void mousestate(int16_t* x, int16_t* y, int16_t* buttons);

// Shows (1, the default) or hides (0) the host's pointer over the window.
void mousepointer(int on);

// --- Held keys: keydown(scan) and keypressed(scan), with the SCAN_ codes, in
// platform/pc/keyboard.h (included above).

// --- Mouse buttons as the mouse driver counts them (interrupt 33h functions
// 05h and 06h): the presses, or releases, of a button since the last such
// call, *x and *y set to where the last one happened (0, 0 before any).
enum { MOUSE_LEFT = 0, MOUSE_RIGHT = 1, MOUSE_MIDDLE = 2 };
int mousepresses(int button, int16_t* x, int16_t* y);
int mousereleases(int button, int16_t* x, int16_t* y);
// Steps the wheel turned since the last call: positive away from the user.
int mousewheel(void);

// --- The window's close button (or the window manager's close). With
// WINDOW_CLOSE_ENDS, the default, closing ends the program as Ctrl-C does:
// exit routines run, exit status 255. With WINDOW_CLOSE_ASKS the program sees
// each close instead and decides: windowcloserequested gives the closes since
// its last call, as keypressed counts a key, and each close is also the key
// code KEY_WINDOWCLOSE in the buffer, for a program waiting in readkey. Each
// close is seen once, whichever way comes first: windowcloserequested takes
// the waiting KEY_WINDOWCLOSE codes out of the buffer, and a KEY_WINDOWCLOSE
// that readkey gives is no longer counted. A second close while one is still
// unseen ends the program as WINDOW_CLOSE_ENDS does, so that a program that
// never looks can still be closed. Without a window nothing is ever closed.
// On a web page there is no close to answer: leaving the page (closing its
// tab, going elsewhere) ends the program there and then, without its exit
// routines; what it wrote lives only in the page's memory.
enum { WINDOW_CLOSE_ENDS = 0, WINDOW_CLOSE_ASKS = 1 };
void setwindowclose(int mode);
int windowcloserequested(void);

QVG_END_C
