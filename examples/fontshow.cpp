// fontshow: draws lines of text in a font file on a gradient, each centred
// with a drop shadow, under a caption in the ROM set, and saves the screen.
// Usage: fontshow <font.vgf> <out.png> [line...]
#include <cstdio>
#include <vector>

#include "formats/font.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

constexpr int SKY = 32;  // colours SKY.. are the background, one per row pair
constexpr int SHADOW = 2;
constexpr int INK = 3;
constexpr int LINE_GAP = 4;

const char* const SAMPLE[] = {"Hello, glyphmill!", "The quick brown fox", "jumps over the", "lazy dog.", "0123456789 +-*/=?"};

Palette palette;

void drawbackground() {
    // Entries 32 to 131 climb from (4, 4, 16) to (23, 4, 40), clear of text colours 1 to 3.
    for (int i = 0; i < SCREEN_HEIGHT / 2; ++i)
        putrgb(static_cast<std::int16_t>(SKY + i), static_cast<std::int16_t>(4 + i / 5), 4,
               static_cast<std::int16_t>(16 + i / 4), palette);
    putrgb(1, 63, 63, 63, palette);
    putrgb(SHADOW, 2, 2, 6, palette);
    putrgb(INK, 63, 52, 18, palette);
    // All 256 entries go over at once, so those not set here, zero in this global, turn black.
    setdacrange(0, 255, palette.data());
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        setdrawcolor(static_cast<std::int16_t>(SKY + y / 2));
        drawline(0, static_cast<std::int16_t>(y), SCREEN_WIDTH - 1, static_cast<std::int16_t>(y));
    }
}

// Takes the height of 'A' as the line height, or 8 when the font has no usable 'A', so the step
// between lines is never zero.
int lineheight(const FontImage& font) {
    GlyphView glyph;
    return fontglyph(font, 'A', glyph) && glyph.height > 0 ? glyph.height : 8;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fontshow <font.vgf> <out.png> [line...]\n");
        return 1;
    }
    std::vector<std::uint8_t> bytes;
    if (!readfontfile(argv[1], bytes)) {
        std::fprintf(stderr, "fontshow: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<const char*> lines(SAMPLE, SAMPLE + sizeof SAMPLE / sizeof *SAMPLE);
    if (argc > 3) lines.assign(argv + 3, argv + argc);
    // The font is used in place, so bytes must stay alive and unchanged until the last drawtext.
    const FontImage font = fontimage(bytes);

    graphicsmode();
    drawbackground();
    texttransparency(0);
    textforecolor(1);
    drawtext(8, 6, "Text drawn in a font made by glyphmill");

    const int step = lineheight(font) + LINE_GAP;
    // Centres the stack of lines in the rows below the caption's 24. Five lines of step 20 take
    // 100 of the 176 rows left, so y starts at 24 + 76 / 2 = 62. Too many lines push y above 24,
    // into the caption.
    int y = 24 + (SCREEN_HEIGHT - 24 - step * static_cast<int>(lines.size())) / 2;
    for (const char* line : lines) {
        long width = textwidth(line, &font);
        if (width > SCREEN_WIDTH) std::fprintf(stderr, "fontshow: \"%s\" is wider than the screen\n", line);
        // A line too wide is still drawn: a width of 340 gives x = -10.
        auto x = static_cast<std::int16_t>((SCREEN_WIDTH - width) / 2);
        // The shadow goes first so that the ink covers it where they overlap.
        textforecolor(SHADOW);
        drawtext(static_cast<std::int16_t>(x + 2), static_cast<std::int16_t>(y + 2), line, &font);
        textforecolor(INK);
        drawtext(x, static_cast<std::int16_t>(y), line, &font);
        y += step;
    }
    // The picture must be taken before textmode leaves the graphics screen.
    bool saved = savescreen(argv[2]);
    textmode();
    if (!saved) {
        std::fprintf(stderr, "fontshow: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("fontshow: %s\n", argv[2]);
    return 0;
}
