#pragma once
// The keyboard as the BIOS offers it: a 16-key buffer filled from the window's
// key events while a window is open, and from standard input otherwise (a
// terminal's keys, as it sends them). Codes are interrupt 16h's: the scan code
// in the high byte, the character (0 for none) in the low.
#include "qvg/platform/capi.h"
#include "qvg/platform/pc/scancodes.h"  // the SCAN_ codes keydown and keypressed take

QVG_BEGIN_C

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
