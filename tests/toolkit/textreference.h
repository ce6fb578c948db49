/*
 * Works out what drawing a string should give: the string routine moves textx and chooses each
 * position, the character routine finds the bitmap and width, and the glyph routine plots it.
 * Colours, transparency and grid mode are read from the toolkit's globals, so they must be set
 * beforehand. The results go to the same surface, drawcolor and textx that drawtext uses, so a
 * caller has to save them before drawing again.
 */
#pragma once
// Text output written the plain way: every glyph pixel through setdrawcolor and
// the clipped plot, one at a time. The toolkit's text output must leave the
// surface, drawcolor and textx exactly as this does.
#include <cstdint>

#include "formats/font.h"
#include "platform/pc/video/romfont.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

inline void referenceglyph(const std::uint8_t* bitmap, int rowbytes, int height, int x, int y) {
    using namespace qvg::formats;
    using namespace qvg::platform;
    for (int i = 0; i < height; ++i)
        for (int k = 0; k < rowbytes; ++k)
            for (int j = 0; j < 8; ++j) {
                const bool set = (bitmap[i * rowbytes + k] & (0x80 >> j)) != 0;
                // A skipped pixel leaves drawcolor alone, but a clipped one has already set it by
                // the time plot is called.
                if (set ? texttrans == 1 : texttrans == 0) continue;
                setdrawcolor(set ? textfore : textback);
                plot(static_cast<std::int16_t>(x + 8 * k + j), static_cast<std::int16_t>(y + i));
            }
}

inline bool referenceoutsidegrid(int x, int y) { return x > 40 || y > 25 || x < 1 || y < 1; }

inline std::int16_t referencedrawchar(std::int16_t code, std::int16_t x, std::int16_t y, const FontImage* font) {
    using namespace qvg::formats;
    using namespace qvg::platform;
    const bool grid = textgrid != 0;
    if (font == nullptr) {
        if (grid && referenceoutsidegrid(x, y)) return 8;
        if (code >= 0 && code < 128)
            referenceglyph(romfont[code], 1, 8, grid ? (x - 1) * 8 : x, grid ? (y - 1) * 8 : y);
        return 8;
    }
    GlyphView glyph;
    if (!fontglyph(*font, code, glyph)) return 0;
    if (!grid || !referenceoutsidegrid(x, y))
        referenceglyph(glyph.bitmap, glyph.rowbytes, glyph.height, grid ? (x - 1) * 8 : x, grid ? (y - 1) * 8 : y);
    return static_cast<std::int16_t>(glyph.width);
}

inline void referencedrawtext(std::int16_t x, std::int16_t y, const char* text, const FontImage* font) {
    using namespace qvg::formats;
    using namespace qvg::platform;
    textx = x;
    texty = y;
    for (int i = 0; text[i] != '\0'; ++i) {
        // Signed, so bytes 0x80 to 0xFF become -128 to -1 and fail the range test for the ROM set.
        const std::int16_t code = static_cast<std::int8_t>(text[i]);
        // With a font in grid mode, bytes past column 40 are passed as column 41, which draws
        // nothing but still returns the width.
        if (textgrid == 0)
            textx = static_cast<std::int16_t>(textx + referencedrawchar(code, textx, y, font));
        else if (font != nullptr)  // a cell per byte, textx steps by the glyph widths
            textx = static_cast<std::int16_t>(
                textx + referencedrawchar(code, static_cast<std::int16_t>(x + i <= 40 ? x + i : 41), y, font));
        else if (x + i <= 40)
            referencedrawchar(code, static_cast<std::int16_t>(x + i), y, font);
    }
}
