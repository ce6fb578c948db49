#pragma once
// The keyboard as the BIOS offers it: a 16-key buffer filled from the window's
// key events while a window is open, and from standard input otherwise (see
// platform/pc/terminalinput.h). Codes are interrupt 16h's (platform/pc/pckeys.h).
#include "platform/capi.h"

QVG_BEGIN_C

// True when a key is waiting (in the buffer, or on the terminal); the key
// stays there for the caller. Without a window, always false when standard
// input is not a terminal. With a window, each call is a keyboard poll: it
// takes the window's events and shows the screen when a frame is due.
bool keywaiting(void);

// Interrupt 16h function 00h: waits for a key without using the processor and
// takes it. When standard input ends with no window open, no key can come:
// the program then ends as a closed window ends it (status 255, through exit).
uint16_t keyboardread(void);

// Interrupt 16h function 05h: puts a key code at the end of the buffer as if
// it had been typed. 1 when stored, 0 when the buffer is full.
int keyboardstore(uint16_t code);

QVG_END_C
