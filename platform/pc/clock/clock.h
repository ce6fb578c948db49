#pragma once
// The PC's clocks as a program of the time read them: the BIOS tick count,
// a millisecond clock, and the count of the VGA's retrace periods.
#include <cstdint>

#include "qvg/platform/capi.h"

namespace qvg::platform {

// The timer chip's input clock, which its channels divide: channel 0 by 65,536
// for the BIOS tick, channel 2 by the speaker's divisor.
constexpr std::uint32_t PIT_HZ = 1193182;
// The ticks of a day, as the BIOS counts them before it starts again at 0.
constexpr std::uint32_t BIOS_TICKS_PER_DAY = 0x1800B0;

// Interrupt 1Ah function 00h: timer ticks since midnight (local time),
// PIT_HZ / 65,536 (about 18.2065) a second, BIOS_TICKS_PER_DAY (1,573,040) a day.
uint32_t clockbiosticks(void);

// Milliseconds since the program started.
uint32_t clockms(void);

// The VGA's frame in mode 13h: 70 Hz, which the retrace count, the simulated
// retrace signal and the window's frames all follow.
constexpr std::uint64_t RETRACE_PERIOD_NS = 1'000'000'000ull / 70;

// Retrace periods (1/70 s) begun since mode 13h was last set (since the
// program started, before it ever is).
uint32_t clockretraces(void);
void clockstartretraces(void);  // mode 13h set: the count starts again at 0

}  // namespace qvg::platform
