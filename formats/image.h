#pragma once
// The two layouts the toolkit shares with the CEL converter's output files.
#include <array>
#include <cstddef>
#include <cstdint>

// Palette: 256 entries of red, green, blue, each a 6-bit DAC intensity 0..63,
// in colour-index order; the layout the video BIOS takes for the DAC.
constexpr std::size_t PALETTE_BYTES = 768;
using Palette = std::array<std::uint8_t, PALETTE_BYTES>;

// Block: width (16-bit LE), height (16-bit LE), then width x height pixel
// bytes, row by row from the top. A block made on screen is at most 320 x 200.
constexpr std::size_t BLOCK_HEADER_BYTES = 4;
constexpr int BLOCK_MAX_WIDTH = 320;
constexpr int BLOCK_MAX_HEIGHT = 200;
constexpr std::size_t BLOCK_MAX_BYTES = BLOCK_HEADER_BYTES + BLOCK_MAX_WIDTH * BLOCK_MAX_HEIGHT;
