// makesprites: a sprite file of large glyphs for the printable ASCII codes,
// ready for glyphmill. Each ROM-set character is drawn with drawtext, read
// back, scaled up three times with edge smoothing (Scale3x), trimmed to its
// inked columns plus a gap, and captured as the sprite of slot code + 1.
// Usage: makesprites <out.spr>
#include <algorithm>
#include <cstdio>

#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

namespace {

constexpr int SOURCE = 8;  // ROM glyphs are 8 x 8
constexpr int SCALE = 3;
constexpr int SIZE = SOURCE * SCALE;
constexpr int GAP = SCALE;  // blank columns after each glyph
constexpr int SPACE_WIDTH = 4 * SCALE;
constexpr int FIRST_COLOUR = 16;  // one colour per sprite row: a gradient

Palette palette;
SpriteTable sprites;

using Grid = bool[SIZE][SIZE];

bool source(const bool (&glyph)[SOURCE][SOURCE], int x, int y) {
    return x >= 0 && y >= 0 && x < SOURCE && y < SOURCE && glyph[y][x];
}

// Scale3x: each pixel becomes a 3 x 3 cell whose corners and edges follow
// the neighbours where two of them agree, which rounds off diagonal steps.
void scale3x(const bool (&glyph)[SOURCE][SOURCE], Grid& out) {
    for (int y = 0; y < SOURCE; ++y)
        for (int x = 0; x < SOURCE; ++x) {
            bool a = source(glyph, x - 1, y - 1), b = source(glyph, x, y - 1), c = source(glyph, x + 1, y - 1);
            bool d = source(glyph, x - 1, y), e = glyph[y][x], f = source(glyph, x + 1, y);
            bool g = source(glyph, x - 1, y + 1), h = source(glyph, x, y + 1), i = source(glyph, x + 1, y + 1);
            bool cell[9] = {e, e, e, e, e, e, e, e, e};
            if (b != h && d != f) {
                cell[0] = d == b ? d : e;
                cell[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                cell[2] = b == f ? f : e;
                cell[3] = (d == b && e != g) || (d == h && e != a) ? d : e;
                cell[5] = (b == f && e != i) || (h == f && e != c) ? f : e;
                cell[6] = d == h ? d : e;
                cell[7] = (d == h && e != i) || (h == f && e != g) ? h : e;
                cell[8] = h == f ? f : e;
            }
            for (int k = 0; k < 9; ++k) out[y * SCALE + k / 3][x * SCALE + k % 3] = cell[k];
        }
}

Block* makeglyph(char code) {
    clearscreen(0);
    const char text[] = {code, 0};
    textforecolor(1);
    texttransparency(0);
    drawtext(0, 0, text);
    bool glyph[SOURCE][SOURCE];
    for (int y = 0; y < SOURCE; ++y)
        for (int x = 0; x < SOURCE; ++x) glyph[y][x] = readpixel(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)) != 0;
    Grid big;
    scale3x(glyph, big);

    int first = SIZE, last = -1;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (big[y][x]) first = std::min(first, x), last = std::max(last, x);
    int width = last < 0 ? SPACE_WIDTH : last - first + 1 + GAP;

    clearscreen(0);
    for (int y = 0; y < SIZE; ++y) {
        setdrawcolor(static_cast<std::int16_t>(FIRST_COLOUR + y));
        for (int x = first; x <= last; ++x)
            if (big[y][x]) plot(static_cast<std::int16_t>(x - first), static_cast<std::int16_t>(y));
    }
    return newblock(0, 0, static_cast<std::int16_t>(width - 1), SIZE - 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesprites <out.spr>\n");
        return 1;
    }
    graphicsmode();
    // Sunset gradient for the glyph rows; it only shows in the sprite file.
    for (int row = 0; row < SIZE; ++row)
        putrgb(static_cast<std::int16_t>(FIRST_COLOUR + row), 63, static_cast<std::int16_t>(60 - row * 2),
               static_cast<std::int16_t>(20 - row / 2), palette);
    putrgb(1, 63, 63, 63, palette);
    int made = 0;
    for (int code = ' '; code <= '~'; ++code, ++made) {
        sprites[code + 1] = makeglyph(static_cast<char>(code));
        spriteinuse[code + 1] = 1;
    }
    textmode();
    if (!savespritefile(argv[1], palette, sprites)) {
        std::fprintf(stderr, "makesprites: %s: %s\n", argv[1], saveerror());
        return 1;
    }
    std::printf("makesprites: %d glyph sprites in %s\n", made, argv[1]);
    return 0;
}
