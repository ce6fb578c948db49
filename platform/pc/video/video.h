#pragma once
// The PC's VGA as the toolkit uses it, simulated on the host: the video memory
// window at A000h, the BIOS mode set, the BIOS block services of the DAC, and
// the vertical retrace bit of the input status register.
#include <cstdint>

#include "platform/monotonic.h"
#include "platform/pc/clock/clock.h"

namespace qvg::platform {

// The A000h window is a whole 64 KB segment; mode 13h shows its first 64000 bytes.
constexpr int VIDEO_SEGMENT_BYTES = 65536;
constexpr int VIDEO_MODE_TEXT = 0x03;
constexpr int VIDEO_MODE_GRAPHICS = 0x13;
constexpr int DAC_REGISTERS = 256;

// A000h:0000h, VIDEO_SEGMENT_BYTES long.
std::uint8_t* videomemory();

// Interrupt 10h function 00h. Mode 13h clears video memory, loads the BIOS's
// default 256-colour DAC table and starts the retrace count again; mode 3
// ends graphics. Any other mode is ignored. (The host's window follows the
// mode: the toolkit opens and closes it, platform/pc/window/window.h.)
void videosetmode(int mode);
int videomode();  // the mode last set; 3, as DOS leaves it, at start
// The 256 registers mode 13h loads (red, green, blue, 6 bits each) into the
// 768 bytes at table, without touching the DAC.
void videodefaultdac(std::uint8_t* table);

// Interrupt 10h AX = 1012h and 1017h: count registers from first, three bytes
// (red, green, blue) each, from the start of table. The DAC keeps 6 bits of
// each value. Registers past 255 are not touched.
void videosetdacblock(int first, int count, const std::uint8_t* table);
void videogetdacblock(int first, int count, std::uint8_t* table);

// Bit 3 of input status register 1 (port 3DAh): true while a vertical retrace
// is in progress. The signal is simulated from the monotonic clock: a 70 Hz
// frame (449 lines, RETRACE_PERIOD_NS) whose last two lines are the retrace.
constexpr std::uint64_t RETRACE_LENGTH_NS = RETRACE_PERIOD_NS * 2 / 449;
bool videoretrace();
bool retraceat(std::uint64_t monotonicns);  // the signal at a given clock reading
// When the retrace in progress at a clock reading ends, or the next one if none is.
std::uint64_t retraceend(std::uint64_t monotonicns);

// Returns just after the current retrace ends, or the next one if none is in
// progress, sleeping rather than reading the port in a loop (the result is
// the same: the signal is the clock's).
void videowaitretrace();

}  // namespace qvg::platform
