#pragma once
// The keyboard, as far as the toolkit asks about it.

// True when a key is waiting on the terminal; the key stays there for the
// caller. Always false when standard input is not a terminal.
bool keywaiting();
