/*
 * Text reaches a Picture by way of a scratch screen: stampglyph clears the corner it needs, has
 * the toolkit paint the glyph there in colour 1, and copies the pixels equal to 1 into the
 * picture, clipped at its edges. stamptext chains such calls, moving right by each returned
 * advance, and stampwidth measures without drawing. The scratch keeps remains of earlier glyphs
 * outside the cleared corner, so clearing and copying must cover the same width and height.
 */
#include "qvg/render/labels.h"

#include <algorithm>
#include <cstring>

#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"
#include "toolkit/textdraw.h"

using namespace qvg::formats;
using namespace qvg::toolkit;

namespace {

// The glyph is drawn here first; one for each thread that draws.
thread_local std::uint8_t scratch[SCREEN_BYTES];

// The columns a glyph paints: whole bytes of its rows, as drawchar paints them.
int paintedwidth(int code, const FontImage* font) {
    if (!font) return TEXT_CELL;
    GlyphView glyph;
    // A glyph with 2 bytes to a row paints 16 columns, even if its stated width is 11. One the
    // font lacks counts as 0, so nothing of it is copied.
    return fontglyph(*font, code, glyph) ? 8 * glyph.rowbytes : 0;
}

int paintedheight(int code, const FontImage* font) {
    if (!font) return TEXT_CELL;
    GlyphView glyph;
    return fontglyph(*font, code, glyph) ? glyph.height : 0;
}

}  // namespace

int stampglyph(Picture& picture, int x, int y, int code, const FontImage* font, std::uint8_t colour, int maxwidth,
               int maxheight) {
    const int width = std::min({paintedwidth(code, font), maxwidth, SCREEN_WIDTH});
    const int height = std::min({paintedheight(code, font), maxheight, SCREEN_HEIGHT});
    for (int i = 0; i < height; ++i) std::memset(scratch + i * SCREEN_WIDTH, 0, static_cast<std::size_t>(width));
    const int advance = drawcharonto(scratch, static_cast<std::int16_t>(code), 0, 0, font, 1);
    for (int i = 0; i < height; ++i) {
        const int py = y + i;
        if (py < 0 || py >= picture.height) continue;
        for (int j = 0; j < width; ++j) {
            const int px = x + j;
            if (px >= 0 && px < picture.width && scratch[i * SCREEN_WIDTH + j] == 1)
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px] = colour;
        }
    }
    return advance;
}

int stamptext(Picture& picture, int x, int y, std::string_view text, const FontImage* font, std::uint8_t colour) {
    int at = x;
    for (char c : text) {
        // Going through int8_t gives the same code whether char is signed or not: byte 0xE9
        // becomes -23 everywhere.
        const int code = static_cast<std::int8_t>(c);
        at += stampglyph(picture, at, y, code, font, colour, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    return at - x;
}

int stampwidth(std::string_view text, const FontImage* font) {
    // A string_view need not end in a zero byte, which c_str() supplies.
    std::string copy(text);
    return static_cast<int>(textwidth(copy.c_str(), font));
}
