#pragma once
// The keys down, by scan code 1..127, as a keyboard interrupt handler keeps
// them: whether each is down now and how often it went down since the last
// look. Whatever delivers keys (the window's key events, a web page, the
// terminal) calls the entry points; programs read the table.
#include "qvg/platform/capi.h"

namespace qvg::platform {

enum {
    KEYSTATE_SCANS = 128,  // scan codes 1..127; 0 and others are ignored
    // A terminal sends no releases: its key counts as down until no repeat of
    // it came for this long.
    KEYSTATE_TERMINAL_HOLD_MS = 500,
};

// From a source with releases: the key's make and break codes. A press while
// the key is down (a repeat) is not counted again.
void keystatepress(int scan);
void keystaterelease(int scan);
void keystatereleaseall(void);  // the source lost the keyboard (focus gone)

// From a terminal: a code of the key arrived at nowms (any clock in ms).
void keystatetyped(int scan, uint32_t nowms);

// Terminal keys with no repeat for KEYSTATE_TERMINAL_HOLD_MS go up at nowms.
void keystateexpire(uint32_t nowms);
// Whether the key is down at nowms (on the same clock as keystatetyped).
int keystateisdown(int scan, uint32_t nowms);
// By scan code, 1 while down: as of the last entry point or keystateexpire
// (what a program's table read gives; 0 for scan code 0).
extern uint8_t keystatedown[KEYSTATE_SCANS];
// The presses since the last call for this key; the count starts again at 0.
int keystatetakepresses(int scan);

// The physical key of a BIOS key code: the scan code in its high byte, but
// for the codes the BIOS moves (Shift/Ctrl/Alt+F1..F10, Alt+digits, Ctrl+arrows
// and Ctrl+Home..PgDn) the key they came from.
int keystatescanofcode(uint16_t code);

}  // namespace qvg::platform
