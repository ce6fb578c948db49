#pragma once
// From a PNG's colours to palette indices and a palette of 6-bit DAC values.
#include <array>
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

// A colour's 6-bit red, green and blue as one number (18 bits), and back into
// a palette entry.
inline int sixbitkey(const std::uint8_t* rgb) { return (sixbit(rgb[0]) << 12) | (sixbit(rgb[1]) << 6) | sixbit(rgb[2]); }
// The same key of a colour already in 6 bits.
inline int sixbitkey6(const std::uint8_t* rgb) { return (rgb[0] << 12) | (rgb[1] << 6) | rgb[2]; }
inline void setsixbit(Palette& palette, int entry, int key) {
    palette[3 * entry] = static_cast<std::uint8_t>(key >> 12);
    palette[3 * entry + 1] = static_cast<std::uint8_t>((key >> 6) & 63);
    palette[3 * entry + 2] = static_cast<std::uint8_t>(key & 63);
}
constexpr int SIXBIT_COLOURS = 64 * 64 * 64;

struct ColourOptions {
    const Palette* palette = nullptr;  // map to these colours; null: keep an indexed PNG's, or quantise
    bool dither = false;               // let the quantiser dither
    bool keyed = false;                // pixels of the key colour are transparent
    std::array<std::uint8_t, 3> key{};  // 8-bit red, green, blue
};

// "RRGGBB" (hexadecimal, either case) into key; false for anything else.
bool parsekey(const std::string& text, std::array<std::uint8_t, 3>& key);

// Pixels whose alpha is below this are transparent: colour 0.
constexpr int ALPHA_HALF = 128;

// Every picture as RGBA: an indexed one through its palette and tRNS alphas;
// with a key, the pixels of the key colour get alpha 0.
std::vector<std::uint8_t> rgbaof(const PngPicture& png, const ColourOptions& options);

// An indexed PNG without a palette or key option, whose only transparent
// entry (tRNS alpha below half) is 0 if any, keeps its indices and its colours.
// Otherwise every pixel whose alpha is below half becomes colour 0, and every
// other pixel a colour of 1..255: the nearest of the given palette in the 6-bit
// space, or a colour of the picture's own palette of at most 255 colours (exact
// when the picture has that few in 6 bits; made with libimagequant otherwise).
bool indexpicture(const PngPicture& png, const ColourOptions& options, IndexedPicture& picture, std::string& problem);

// The colour rules, as the help of every importing subcommand states them.
#define COLOUR_RULES_HELP \
  "Colours: an indexed PNG keeps its indices and its palette (8-bit values to\n" \
  "6 bits, rounded), unless a colour other than 0 is transparent. Otherwise,\n" \
  "and with --palette or --key, every pixel whose alpha is below half (in an\n" \
  "indexed PNG, its colour's tRNS alpha; without tRNS, colour 0 is transparent)\n" \
  "becomes colour 0, and so does every pixel of --key's colour; every other\n" \
  "pixel becomes one of colours 1 to 255:\n" \
  "the nearest of --palette's (in 6-bit values), or of a palette of at most 255\n" \
  "colours made for the picture (exact when it has that few; else quantised\n" \
  "with libimagequant).\n"
