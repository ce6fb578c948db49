#pragma once
// The DAC's colours on a host screen: 6-bit intensities widened to 8 bits and
// indexed pixels turned into 32-bit ones through a 256-entry table.
#include "qvg/platform/capi.h"
#include "platform/pc/video/xrgbconvert.h"

namespace qvg::platform {

// round(v * 255 / 63) for a 6-bit DAC value (higher values count as 63): 0
// stays 0, 63 becomes 255.
static inline uint8_t dac6to8(uint8_t v) { return (uint8_t)(((v > 63 ? 63 : v) * 255 + 31) / 63); }

// The 256 registers of table (3 bytes each, 6-bit) as 0xFFRRGGBB.
void dactoxrgb(const uint8_t* table, uint32_t* colours);
// The 256 colours turned from 0xFFRRGGBB to 0xFFBBGGRR (red first in memory).
void xrgbtoxbgr(uint32_t* colours);

}  // namespace qvg::platform
