#pragma once
// The keyboard, as far as the toolkit asks about it.
#include "platform/capi.h"

QVG_BEGIN_C

// True when a key is waiting on the terminal; the key stays there for the
// caller. Always false when standard input is not a terminal.
bool keywaiting(void);

QVG_END_C
