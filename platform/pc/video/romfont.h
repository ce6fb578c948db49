#pragma once
// The 8 x 8 character set of the PC's BIOS ROM, supplied on hosts that have none:
// 128 glyphs for the codes 0 to 127, 8 bytes each, top row first, bit 7 the
// leftmost pixel, a 1 bit a set pixel.
#include <cstdint>

namespace qvg::platform {

constexpr int ROMFONT_GLYPHS = 128;
constexpr int ROMFONT_ROWS = 8;

extern const std::uint8_t romfont[ROMFONT_GLYPHS][ROMFONT_ROWS];

}  // namespace qvg::platform
