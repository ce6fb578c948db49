#pragma once
// The keyboard as the BIOS offers it: a 16-key buffer filled from the window's
// key events while a window is open, and from standard input otherwise (a
// terminal's keys, as it sends them). Codes are interrupt 16h's: the scan code
// in the high byte, the character (0 for none) in the low.
#include "qvg/platform/capi.h"

QVG_BEGIN_C

// Scan codes: the keys of the PC's 101/102-key keyboard. The grey keys share
// theirs with the keypad's (SCAN_UP is also keypad 8), as a keyboard handler
// that ignores the E0h prefix sees them.
enum {
    SCAN_ESC = 0x01,
    SCAN_1 = 0x02, SCAN_2, SCAN_3, SCAN_4, SCAN_5, SCAN_6, SCAN_7, SCAN_8, SCAN_9, SCAN_0,
    SCAN_MINUS = 0x0C, SCAN_EQUALS, SCAN_BACKSPACE, SCAN_TAB,
    SCAN_Q = 0x10, SCAN_W, SCAN_E, SCAN_R, SCAN_T, SCAN_Y, SCAN_U, SCAN_I, SCAN_O, SCAN_P,
    SCAN_LEFTBRACKET = 0x1A, SCAN_RIGHTBRACKET, SCAN_ENTER, SCAN_CTRL,
    SCAN_A = 0x1E, SCAN_S, SCAN_D, SCAN_F, SCAN_G, SCAN_H, SCAN_J, SCAN_K, SCAN_L,
    SCAN_SEMICOLON = 0x27, SCAN_APOSTROPHE, SCAN_BACKQUOTE, SCAN_LEFTSHIFT, SCAN_BACKSLASH,
    SCAN_Z = 0x2C, SCAN_X, SCAN_C, SCAN_V, SCAN_B, SCAN_N, SCAN_M,
    SCAN_COMMA = 0x33, SCAN_PERIOD, SCAN_SLASH, SCAN_RIGHTSHIFT, SCAN_KEYPADSTAR, SCAN_ALT, SCAN_SPACE, SCAN_CAPSLOCK,
    SCAN_F1 = 0x3B, SCAN_F2, SCAN_F3, SCAN_F4, SCAN_F5, SCAN_F6, SCAN_F7, SCAN_F8, SCAN_F9, SCAN_F10,
    SCAN_NUMLOCK = 0x45, SCAN_SCROLLLOCK, SCAN_HOME, SCAN_UP, SCAN_PGUP, SCAN_KEYPADMINUS, SCAN_LEFT,
    SCAN_KEYPAD5, SCAN_RIGHT, SCAN_KEYPADPLUS, SCAN_END, SCAN_DOWN, SCAN_PGDN, SCAN_INSERT, SCAN_DELETE,
    SCAN_F11 = 0x57, SCAN_F12,
};

// True when a key is waiting (in the buffer, or on the terminal); the key
// stays there for the caller. Without a window, always false when standard
// input is not a terminal. With a window, each call is a keyboard poll: it
// takes the window's events and shows the screen when a frame is due.
QVG_API bool keywaiting(void);

// Interrupt 16h function 00h: waits for a key without using the processor and
// takes it. When standard input ends with no window open, no key can come:
// the program then ends as a closed window ends it (status 255, through exit).
QVG_API uint16_t keyboardread(void);

// Interrupt 16h function 05h: puts a key code at the end of the buffer as if
// it had been typed. 1 when stored, 0 when the buffer is full.
QVG_API int keyboardstore(uint16_t code);

// Held keys by scan code (SCAN_ above), as a keyboard interrupt handler keeps
// them: keydown is 1 while the key is down, keypressed gives its presses
// since the last keypressed for it. From the window, press and release come
// by physical key, whatever the layout; from a terminal, which sends no
// releases, a key counts as down from its code until no repeat of it came for
// 500 ms (the terminal's keys go to the table, and on to the BIOS buffer, from
// the first of these calls on). The table is as of the last poll (any window
// or keyboard call); these calls poll themselves every 10 ms too, so that a
// loop on them alone sees keys.
// Not to be confused with keywaiting (a key in the BIOS buffer, not taken):
// keypressed counts one key's presses and takes the count.
QVG_API int keydown(int scan);
QVG_API int keypressed(int scan);

QVG_END_C
