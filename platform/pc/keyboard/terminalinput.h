#pragma once
// Keys from standard input. A terminal is put in raw mode (no line editing,
// no echo; Ctrl-C still interrupts) only for the length of each call, and its
// settings are put back afterwards, also when a signal ends or stops the
// program during the call. Input that is no terminal is read as it comes.
#include "qvg/platform/capi.h"

namespace qvg::platform {

// 1 when a key's bytes wait on the terminal (left there); always 0 when
// standard input is not a terminal.
int terminalwaiting(void);

// Waits for a key and takes it: 1 with *code set, 0 at the end of the input.
int terminalreadkey(uint16_t* code);

}  // namespace qvg::platform
