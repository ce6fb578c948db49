#pragma once
// From a PNG's colours to palette indices and a palette of 6-bit DAC values.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/image.h"
#include "qvg/import/pngread.h"

// A picture of palette indices with its palette, as blocks, sprites and CELs hold it.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // one index a pixel, rows back to back
    Palette palette{};
};

// 8-bit intensity to 6 bits, rounded (255 becomes 63); dac6to8 turns it back
// exactly, as the PNG writer does.
constexpr std::uint8_t sixbit(int value) { return static_cast<std::uint8_t>((value * 63 + 127) / 255); }

struct ColourOptions {
    const Palette* palette = nullptr;  // map to these colours; null: keep an indexed PNG's, or quantise
    bool dither = false;               // let the quantiser dither
};

// An indexed PNG without a palette option keeps its indices and its colours.
// Otherwise every pixel whose alpha is below half becomes colour 0, and every
// other pixel a colour of 1..255: the nearest of the given palette in the 6-bit
// space, or a colour of the picture's own palette of at most 255 colours (exact
// when the picture has that few in 6 bits; made with libimagequant otherwise).
bool indexpicture(const PngPicture& png, const ColourOptions& options, IndexedPicture& picture, std::string& problem);

// The colour rules, as the help of every importing subcommand states them.
#define COLOUR_RULES_HELP \
  "Colours: an indexed PNG keeps its indices and its palette (8-bit values to\n" \
  "6 bits, rounded). With --palette, or for a true-colour PNG, every pixel whose\n" \
  "alpha is below half becomes colour 0 and every other pixel one of colours 1\n" \
  "to 255: the nearest of --palette's (in 6-bit values), or of a palette of at\n" \
  "most 255 colours made for the picture (exact when it has that few; else\n" \
  "quantised with libimagequant).\n"
