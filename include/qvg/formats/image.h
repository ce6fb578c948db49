#pragma once
// The two layouts the toolkit shares with the CEL converter's output files.
#include "qvg/platform/capi.h"

// Palette: 256 entries of red, green, blue, each a 6-bit DAC intensity 0..63,
// in colour-index order; the layout the video BIOS takes for the DAC. C++
// holds it in a std::array, C in a plain array; functions take its first byte.
QVG_CONSTANT(size_t, PALETTE_BYTES, 768);
#ifdef __cplusplus
#include <array>
using Palette = std::array<std::uint8_t, PALETTE_BYTES>;
#else
typedef uint8_t Palette[PALETTE_BYTES];
#endif

// Block: width (16-bit LE), height (16-bit LE), then width x height pixel
// bytes, row by row from the top. A block made on screen is at most 320 x 200.
QVG_CONSTANT(size_t, BLOCK_HEADER_BYTES, 4);
QVG_CONSTANT(int, BLOCK_MAX_WIDTH, 320);
QVG_CONSTANT(int, BLOCK_MAX_HEIGHT, 200);
QVG_CONSTANT(size_t, BLOCK_MAX_BYTES, BLOCK_HEADER_BYTES + BLOCK_MAX_WIDTH * BLOCK_MAX_HEIGHT);
