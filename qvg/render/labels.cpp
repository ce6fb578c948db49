#include "qvg/render/labels.h"

#include <algorithm>
#include <cstring>

#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

// The toolkit's drawing state, kept while a glyph is drawn on the scratch surface.
struct SavedState {
    std::uint8_t* base = screenbase;
    std::uint8_t colour = drawcolor;
    std::int16_t clip[4] = {clipleft, cliptop, clipright, clipbottom};
    std::int16_t text[6] = {textfore, textback, texttrans, textgrid, textx, texty};
    ~SavedState() {
        screenbase = base;
        drawcolor = colour;
        clipleft = clip[0], cliptop = clip[1], clipright = clip[2], clipbottom = clip[3];
        textfore = text[0], textback = text[1], texttrans = text[2], textgrid = text[3], textx = text[4],
        texty = text[5];
    }
};

std::uint8_t scratch[SCREEN_BYTES];

// The columns a glyph paints: whole bytes of its rows, as drawchar paints them.
int paintedwidth(int code, const FontImage* font) {
    if (!font) return TEXT_CELL;
    GlyphView glyph;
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
    SavedState saved;
    screenbase = scratch;
    clipleft = 0, cliptop = 0, clipright = SCREEN_WIDTH - 1, clipbottom = SCREEN_HEIGHT - 1;
    textgrid = 0;
    texttrans = 0;
    textfore = 1;
    for (int i = 0; i < height; ++i) std::memset(scratch + i * SCREEN_WIDTH, 0, static_cast<std::size_t>(width));
    const int advance = drawchar(static_cast<std::int16_t>(code), 0, 0, font);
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
        const int code = static_cast<std::int8_t>(c);
        at += stampglyph(picture, at, y, code, font, colour, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    return at - x;
}

int stampwidth(std::string_view text, const FontImage* font) {
    std::string copy(text);
    return static_cast<int>(textwidth(copy.c_str(), font));
}
