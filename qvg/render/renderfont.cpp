// A font file as a specimen: its 128 glyphs in a 16 x 8 grid, each labelled
// with its code and shown on its box (width x height), then a line of text.
#include <algorithm>
#include <string>

#include "qvg/render/labels.h"
#include "qvg/render/renderkinds.h"
#include "platform/pc/video/video.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

constexpr int PAD = 2;
constexpr int LABEL_HEIGHT = 9;
constexpr int LABEL_WIDTH = 24;  // "127"
constexpr int COLUMNS = 16;
constexpr int ROWS = FONT_GLYPHS / COLUMNS;
// Colours of the default mode 13h palette.
constexpr std::uint8_t LABEL_COLOUR = 7;
// The box is painted under the glyph, so the blank margins that belong to its width and height can
// be seen.
constexpr std::uint8_t BOX_COLOUR = 8;
constexpr std::uint8_t GLYPH_COLOUR = 15;

constexpr std::string_view SAMPLE = "The quick brown fox jumps over the lazy dog. 0123456789";

// Clips at the right and bottom edges only, so x and y must not be negative.
void fillbox(Picture& picture, int x, int y, int width, int height, std::uint8_t colour) {
    for (int row = y; row < std::min(y + height, picture.height); ++row)
        for (int column = x; column < std::min(x + width, picture.width); ++column)
            picture.pixels[static_cast<std::size_t>(row) * picture.width + column] = colour;
}

}  // namespace

bool renderfont(const RenderRequest& request, Picture& picture, std::string& error) {
    const FontImage font{request.bytes, request.length};
    videodefaultdac(picture.palette.data());
    // Glyphs larger than a font file may hold are drawn cut to that size.
    int widest = 1, tallest = 1;
    // A first pass over all the glyphs finds the largest, since every cell has the same size and
    // the picture must be sized before drawing. Starting from 1 keeps the sizes positive for a
    // font without glyphs.
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        GlyphView glyph;
        if (!fontglyph(font, code, glyph)) continue;
        widest = std::max<int>(widest, std::min<int>(glyph.width, GLYPH_MAX_SIZE));
        tallest = std::max<int>(tallest, std::min<int>(glyph.height, GLYPH_MAX_SIZE));
    }
    // With glyphs of 8 x 8 a cell is 24 + 4 = 28 wide and 9 + 8 + 4 = 21 high. The grid is then
    // 448 x 168, and the sample line adds 12 rows.
    const int cellwidth = std::max(widest, LABEL_WIDTH) + 2 * PAD;
    const int cellheight = LABEL_HEIGHT + tallest + 2 * PAD;
    int samplewidth = 0;
    for (char c : SAMPLE) {
        GlyphView glyph;
        if (fontglyph(font, c, glyph)) samplewidth += std::min<int>(glyph.width, GLYPH_MAX_SIZE);
    }
    const int gridheight = ROWS * cellheight;
    if (!newpicture(picture, std::max(COLUMNS * cellwidth, samplewidth + 2 * PAD), gridheight + tallest + 2 * PAD,
                    error))
        return false;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        // In cells of 28 x 21, code 37 falls in column 5 of row 2, so it starts at (142, 44).
        const int x = (code % COLUMNS) * cellwidth + PAD;
        const int y = (code / COLUMNS) * cellheight + PAD;
        stamptext(picture, x, y, std::to_string(code), nullptr, LABEL_COLOUR);
        GlyphView glyph;
        // The label is already drawn, so a code without a glyph shows its number and no box.
        if (!fontglyph(font, code, glyph)) continue;
        const int width = std::min<int>(glyph.width, GLYPH_MAX_SIZE);
        const int height = std::min<int>(glyph.height, GLYPH_MAX_SIZE);
        fillbox(picture, x, y + LABEL_HEIGHT, width, height, BOX_COLOUR);
        // Glyphs are painted in whole bytes, so the cut to width keeps stray columns from running
        // past the box.
        stampglyph(picture, x, y + LABEL_HEIGHT, code, &font, GLYPH_COLOUR, width, height);
    }
    int x = PAD;
    for (char c : SAMPLE) {
        GlyphView glyph;
        if (!fontglyph(font, c, glyph)) continue;
        const int width = std::min<int>(glyph.width, GLYPH_MAX_SIZE);
        stampglyph(picture, x, gridheight + PAD, c, &font, GLYPH_COLOUR, width, tallest);
        // Moves on by the capped width that samplewidth added up, not by the advance stampglyph
        // returns, so the line fits the width reserved for it.
        x += width;
    }
    return true;
}
