#include "qvg/toolkit/text.h"
#include "toolkit/textdraw.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/font.h"
#include "platform/pc/video/romfont.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace qvg::toolkit {

namespace {

// A glyph row byte as eight pixel masks in screen order: byte j of the word is
// 0xFF where pixel j (bit 7 - j) is set.
constexpr std::array<std::uint64_t, 256> ROW_MASKS = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int j = 0; j < 8; ++j) bytes[j] = (bits & (0x80 >> j)) != 0 ? 0xFF : 0x00;
        // The builtin behind std::bit_cast: emscripten's C++ library lacks the wrapper.
        masks[bits] = __builtin_bit_cast(std::uint64_t, bytes);
    }
    return masks;
}();

constexpr std::uint64_t spread(std::uint8_t colour) { return 0x0101010101010101ull * colour; }

// Everything one string needs to know about how its glyphs are drawn, and
// where: taken from the text state, the clip rectangle and the surface once.
struct Pen {
    std::uint8_t* surface;  // SCREEN_WIDTH x SCREEN_HEIGHT bytes
    bool grid;   // coordinates are text cells
    bool set;    // set pixels drawn in fore
    bool clear;  // clear pixels drawn in back
    std::uint8_t fore, back;
    std::uint64_t setmask, clearmask, forebytes, backbytes;
    int left, top, right, bottom;  // the clip rectangle cut to the surface
    bool inked = false;            // a pixel has been drawn, in colour
    std::uint8_t colour = 0;
};

Pen makepen(std::uint8_t* surface, bool grid, int transparency, std::uint8_t fore, std::uint8_t back) {
    Pen pen;
    pen.surface = surface;
    pen.grid = grid;
    pen.set = transparency != 1;
    pen.clear = transparency != 0;
    pen.fore = fore;
    pen.back = back;
    pen.setmask = pen.set ? ~0ull : 0;
    pen.clearmask = pen.clear ? ~0ull : 0;
    pen.forebytes = spread(pen.fore);
    pen.backbytes = spread(pen.back);
    pen.left = 0;
    pen.top = 0;
    pen.right = SCREEN_WIDTH - 1;
    pen.bottom = SCREEN_HEIGHT - 1;
    return pen;
}

Pen currentpen() {
    Pen pen = makepen(screenbase, textgrid != 0, texttrans, static_cast<std::uint8_t>(textfore),
                      static_cast<std::uint8_t>(textback));
    pen.left = std::max<int>(clipleft, 0);
    pen.top = std::max<int>(cliptop, 0);
    pen.right = std::min<int>(clipright, SCREEN_WIDTH - 1);
    pen.bottom = std::min<int>(clipbottom, SCREEN_HEIGHT - 1);
    if (screenbase == nullptr) pen.right = pen.left - 1;  // nothing to draw on
    return pen;
}

// drawcolor holds the colour of the last pixel drawn, as if every pixel went
// through setdrawcolor.
void finish(const Pen& pen) {
    if (pen.inked) setdrawcolor(pen.colour);
}

// Eight pixels of one glyph row byte at dst, all inside the clip rectangle.
inline void paintbyte(const Pen& pen, std::uint8_t* dst, std::uint8_t bits) {
    const std::uint64_t mask = ROW_MASKS[bits];
    const std::uint64_t set = mask & pen.setmask;
    const std::uint64_t clear = ~mask & pen.clearmask;
    std::uint64_t pixels;
    std::memcpy(&pixels, dst, 8);
    pixels = (pixels & ~(set | clear)) | (pen.forebytes & set) | (pen.backbytes & clear);
    std::memcpy(dst, &pixels, 8);
}

// Glyph rows first..last (inclusive), row i on surface row y + i, columns
// j0..j1 of the 8 x rowbytes painted cell on surface column x + j.
void paintrows(const Pen& pen, const std::uint8_t* bitmap, int rowbytes, int first, int last, int x, int y, int j0,
               int j1) {
    const bool wholerows = j0 == 0 && j1 == 8 * rowbytes - 1;
    for (int i = first; i <= last; ++i) {
        const std::uint8_t* row = bitmap + static_cast<std::size_t>(i) * rowbytes;
        std::uint8_t* line = pen.surface + (y + i) * SCREEN_WIDTH;
        if (wholerows) {
            for (int k = 0; k < rowbytes; ++k) paintbyte(pen, line + x + 8 * k, row[k]);
            continue;
        }
        for (int j = j0; j <= j1; ++j) {
            const bool isset = (row[j >> 3] & (0x80 >> (j & 7))) != 0;
            if (isset ? pen.set : pen.clear) line[x + j] = isset ? pen.fore : pen.back;
        }
    }
}

// Notes the colour of the glyph's last drawn pixel in row order, whether or
// not it lies inside the clip rectangle.
void notecolour(Pen& pen, const std::uint8_t* bitmap, std::size_t bytes) {
    if (bytes == 0) return;
    const bool lastset = (bitmap[bytes - 1] & 1) != 0;
    if (lastset ? pen.set : pen.clear) {
        pen.inked = true;
        pen.colour = lastset ? pen.fore : pen.back;
        return;
    }
    // Only one kind of pixel is drawn, and the last one is of the other kind.
    const std::uint8_t other = pen.set ? 0x00 : 0xFF;
    if (std::any_of(bitmap, bitmap + bytes, [other](std::uint8_t b) { return b != other; })) {
        pen.inked = true;
        pen.colour = pen.set ? pen.fore : pen.back;
    }
}

// Draws a glyph of height rows of rowbytes bytes with its top-left corner at
// (x, y). Pixel places are 16-bit coordinates, so rows below 32767 wrap to
// -32768 as the surface's coordinates do; only the clip rectangle is written.
void paintglyph(Pen& pen, const std::uint8_t* bitmap, int rowbytes, int height, int x, int y) {
    notecolour(pen, bitmap, static_cast<std::size_t>(height) * rowbytes);
    const int width = 8 * rowbytes;
    if (x >= pen.left && x + width - 1 <= pen.right && y >= pen.top && y + height - 1 <= pen.bottom) {
        std::uint8_t* line = pen.surface + y * SCREEN_WIDTH + x;
        for (int i = 0; i < height; ++i, line += SCREEN_WIDTH, bitmap += rowbytes)
            for (int k = 0; k < rowbytes; ++k) paintbyte(pen, line + 8 * k, bitmap[k]);
        return;
    }
    if (pen.left > pen.right || pen.top > pen.bottom) return;
    const int j0 = std::max(0, pen.left - x);
    const int j1 = std::min(width - 1, pen.right - x);
    if (j0 > j1) return;
    for (int wrap : {0, 65536}) {
        const int first = std::max(0, pen.top - y + wrap);
        const int last = std::min(height - 1, pen.bottom - y + wrap);
        if (first <= last) paintrows(pen, bitmap, rowbytes, first, last, x, y - wrap, j0, j1);
    }
}

bool outsidegrid(int x, int y) { return x > TEXT_GRID_COLUMNS || y > TEXT_GRID_ROWS || x < 1 || y < 1; }

int cellpixel(int cell) { return (cell - 1) * TEXT_CELL; }

std::int16_t codeof(char byte) { return static_cast<std::int8_t>(byte); }

std::int16_t drawglyph(Pen& pen, std::int16_t code, std::int16_t x, std::int16_t y, const FontImage* font) {
    if (font == nullptr) {
        if (pen.grid && outsidegrid(x, y)) return TEXT_CELL;
        if (code < 0 || code >= ROMFONT_GLYPHS) return TEXT_CELL;
        const int px = pen.grid ? cellpixel(x) : x;
        const int py = pen.grid ? cellpixel(y) : y;
        paintglyph(pen, romfont[code], 1, ROMFONT_ROWS, px, py);
        return TEXT_CELL;
    }
    GlyphView glyph;
    if (!fontglyph(*font, code, glyph)) return 0;
    const auto advance = static_cast<std::int16_t>(glyph.width);
    if (pen.grid) {
        if (outsidegrid(x, y)) return advance;
        paintglyph(pen, glyph.bitmap, glyph.rowbytes, glyph.height, cellpixel(x), cellpixel(y));
    } else {
        paintglyph(pen, glyph.bitmap, glyph.rowbytes, glyph.height, x, y);
    }
    return advance;
}

}  // namespace

std::int16_t drawcharonto(std::uint8_t* surface, std::int16_t code, std::int16_t x, std::int16_t y,
                          const FontImage* font, std::uint8_t fore) {
    Pen pen = makepen(surface, false, 0, fore, 0);
    return drawglyph(pen, code, x, y, font);
}

}  // namespace qvg::toolkit

using namespace qvg::toolkit;

std::int16_t drawchar(std::int16_t code, std::int16_t x, std::int16_t y, const FontImage* font) {
    Pen pen = currentpen();
    const std::int16_t advance = drawglyph(pen, code, x, y, font);
    finish(pen);
    return advance;
}

void drawtext(std::int16_t x, std::int16_t y, const char* text, const FontImage* font) {
    textx = x;
    texty = y;
    if (text == nullptr) return;
    Pen pen = currentpen();
    if (textgrid == 0) {
        for (const char* p = text; *p != '\0'; ++p)
            textx = static_cast<std::int16_t>(textx + drawglyph(pen, codeof(*p), textx, y, font));
    } else if (font == nullptr) {
        // One cell per byte; cells past the right edge of the grid take nothing.
        int cell = x;
        for (const char* p = text; *p != '\0' && cell <= TEXT_GRID_COLUMNS; ++p, ++cell)
            drawglyph(pen, codeof(*p), static_cast<std::int16_t>(cell), y, font);
    } else {
        // One cell per byte as with the ROM set, but textx steps by each glyph's
        // width as in pixel mode, bytes past the grid's right edge included.
        int cell = x;
        for (const char* p = text; *p != '\0'; ++p) {
            const std::int16_t advance = drawglyph(pen, codeof(*p), static_cast<std::int16_t>(cell), y, font);
            textx = static_cast<std::int16_t>(textx + advance);
            if (cell <= TEXT_GRID_COLUMNS) ++cell;  // past the grid stays past it
        }
    }
    finish(pen);
}

long textwidth(const char* text, const FontImage* font) {
    long width = 0;
    if (text == nullptr) return 0;
    for (const char* p = text; *p != '\0'; ++p) {
        if (font == nullptr) {
            width += TEXT_CELL;
            continue;
        }
        GlyphView glyph;
        if (fontglyph(*font, codeof(*p), glyph)) width += glyph.width;
    }
    return width;
}

void textforecolor(std::int16_t colour) { textfore = static_cast<std::uint8_t>(colour); }
void textbackcolor(std::int16_t colour) { textback = static_cast<std::uint8_t>(colour); }
void texttransparency(std::int16_t mode) { texttrans = mode; }
void textgridmode(std::int16_t mode) { textgrid = mode != 0 ? 1 : 0; }
void cursorrows(std::int16_t top, std::int16_t bottom) {
    cursortop = top;
    cursorbottom = bottom;
}
void setcursorpolls(std::int16_t polls) { cursorpolls = polls; }
