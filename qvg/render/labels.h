#pragma once
// Text on a Picture, drawn by the toolkit's own text output: each glyph is
// drawn on a scratch surface of its own (drawcharonto) and its set pixels
// copied across. The toolkit's surface and drawing state are never touched.
#include <cstdint>
#include <string_view>

#include "formats/font.h"
#include "qvg/render/render.h"

// Draws the glyph of code at (x, y), at most maxwidth x maxheight of it, set
// pixels in colour; font null is the 8 x 8 ROM set. Returns the advance.
int stampglyph(Picture& picture, int x, int y, int code, const FontImage* font, std::uint8_t colour, int maxwidth,
               int maxheight);
// The string from (x, y), glyph after glyph; returns the width drawn.
int stamptext(Picture& picture, int x, int y, std::string_view text, const FontImage* font, std::uint8_t colour);
// How wide stamptext would draw the string.
int stampwidth(std::string_view text, const FontImage* font);
