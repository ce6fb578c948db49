#pragma once
// The PC's clocks as a program of the time read them: the BIOS tick count,
// a millisecond clock, and the count of the VGA's retrace periods.
#include "qvg/platform/capi.h"

namespace qvg::platform {

// Interrupt 1Ah function 00h: timer ticks since midnight (local time), the
// timer chip's 1,193,180 Hz divided by 65,536: about 18.2065 a second,
// 1,573,040 a day.
uint32_t clockbiosticks(void);

// Milliseconds since the program started.
uint32_t clockms(void);

// Retrace periods (1/70 s) begun since mode 13h was last set (since the
// program started, before it ever is).
uint32_t clockretraces(void);
void clockstartretraces(void);  // mode 13h set: the count starts again at 0

}  // namespace qvg::platform
