#pragma once
// Linux console fonts: PSF version 1 and 2, plain or gzip-compressed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qvg/import/glyphs.h"

// The most a compressed console font may unpack to.
constexpr std::size_t PSF_MAX_BYTES = 16u << 20;
// The most code points a Unicode table may list (all of its glyphs together);
// a real font lists a few thousand.
constexpr std::size_t PSF_MAX_CODEPOINTS = 65536;

struct ConsoleFont {
    int width = 0;
    int height = 0;
    std::size_t glyphcount = 0;
    std::size_t glyphbytes = 0;          // bytes per glyph; rows of (width + 7) / 8 bytes, bit 7 leftmost
    std::vector<std::uint8_t> bitmaps;   // glyphcount x glyphbytes
    bool hasunicode = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> unicode;  // code point, glyph; in table order
};

// True when the bytes start with a PSF 1 or 2 magic; isgzip, with a gzip one.
bool ispsf(const std::uint8_t* data, std::size_t size);
bool isgzip(const std::uint8_t* data, std::size_t size);
// The gzip stream unpacked; false, with problem set, for damaged data or data
// that unpacks to more than PSF_MAX_BYTES (it stops there).
bool gunzip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& problem);
// False, with problem set, for bytes that are no whole console font.
bool readpsf(const std::uint8_t* data, std::size_t size, ConsoleFont& font, std::string& problem);
// The glyph of a code point: the first the Unicode table gives for it; -1
// when the table gives none.
long psfglyph(const ConsoleFont& font, std::uint32_t codepoint);
// Codes 1..127 as the PC's characters, each glyph the font's full cell: looked
// up by code point in the Unicode table, or in a font without one the glyph
// at the code's own position (the PC's order).
GlyphSet psfglyphs(const ConsoleFont& font);
