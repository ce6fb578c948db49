#pragma once
// The 128 glyphs a font source yields, and the font file they make.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/font.h"

using GlyphSet = std::array<GlyphPicture, FONT_GLYPHS>;

// The font file of the glyphs; false, with problem set, for a glyph wider or
// taller than 64 pixels or a font past 65,535 bytes.
bool fontfromglyphs(const GlyphSet& glyphs, std::vector<std::uint8_t>& bytes, std::string& problem);
