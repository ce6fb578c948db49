#pragma once
// Why the last whole-file save (savescreen, savespritefile) failed. A save
// returns true only when its file is written and the disk confirmed it; false
// covers two cases that these tell apart.
#include "qvg/platform/capi.h"

enum {
    SAVE_OK = 0,            // saved, and the disk confirmed it
    SAVE_NOT_WRITTEN = 1,   // nothing changed: a file of that name is as it was
    SAVE_NOT_CONFIRMED = 2  // the name leads to the new file, but the disk did not confirm it
};

QVG_BEGIN_C

// The last save's SAVE_ code, and its reason as a line of text without a line
// end ("" after success): "cannot be written: disk full", or "written, but the
// disk did not confirm it: input/output error". The text stays valid until
// the next save.
QVG_API int saveerrorcode(void);
QVG_API const char* saveerror(void);

QVG_END_C
