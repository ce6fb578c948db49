#pragma once
// Any font FreeType reads (BDF, PCF, TrueType, OpenType), rendered one bit
// per pixel at a size in pixels, without anti-aliasing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "qvg/import/glyphs.h"

// Codes 0..127 as the PC's characters, looked up by Unicode code point. Every
// glyph the font has is as high as the line that holds all their ink (the
// highest above the baseline to the lowest below) and as wide as its advance (wider where the ink reaches further right); a code the
// font lacks stays empty. size 0 takes a bitmap font's first size; a scalable
// font needs a size. False, with problem set, when FreeType cannot read the
// bytes or the font has no such size.
// The problem rasterisefont gives for bytes FreeType does not read.
constexpr char FONT_NOT_READ[] = "not a font FreeType reads";

bool rasterisefont(const std::uint8_t* data, std::size_t size, int pixels, GlyphSet& glyphs, std::string& problem);
