#pragma once
// The 128 glyphs a font source yields, and the font file they make.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/font.h"

using GlyphSet = std::array<qvg::formats::GlyphPicture, qvg::formats::FONT_GLYPHS>;

// False, with problem "SUBJECT W x H pixels; a font file holds glyphs of at
// most 64 x 64", for a glyph larger than a font file holds (subject names it
// with its verb: "the glyph of code 65 is").
bool glyphfits(const std::string& subject, long long width, long long height, std::string& problem);

// The font file of the glyphs; false, with problem set, for a glyph wider or
// taller than 64 pixels or a font past 65,535 bytes.
bool fontfromglyphs(const GlyphSet& glyphs, std::vector<std::uint8_t>& bytes, std::string& problem);
