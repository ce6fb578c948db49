#pragma once
// The BIOS keyboard buffer: the codes of keys pressed and not yet taken, in
// order. It holds 16; a key pressed while it is full is lost, as on the PC.
#include "platform/capi.h"

QVG_BEGIN_C

enum { KEYBUFFER_KEYS = 16 };

int keybufferstore(uint16_t code);  // 1 when stored, 0 when the buffer is full
int keybuffertake(uint16_t* code);  // 1 with the oldest key taken, 0 when empty
int keybufferwaiting(void);         // 1 when a key is waiting
void keybufferdrop(uint16_t code);  // takes every key of that code out, the rest kept in order

QVG_END_C
