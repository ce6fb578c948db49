#include "toolkit/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/romfont.h"
#include "toolkit/graphics.h"

namespace {

// A glyph row byte as eight pixel masks in screen order: byte j of the word is
// 0xFF where pixel j (bit 7 - j) is set.
constexpr std::array<std::uint64_t, 256> ROW_MASKS = [] {
    std::array<std::uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        std::array<std::uint8_t, 8> bytes{};
        for (int j = 0; j < 8; ++j) bytes[j] = (bits & (0x80 >> j)) != 0 ? 0xFF : 0x00;
        masks[bits] = std::bit_cast<std::uint64_t>(bytes);
    }
    return masks;
}();

constexpr std::uint64_t spread(std::uint8_t colour) { return 0x0101010101010101ull * colour; }

// What one glyph writes: which kind of pixel is drawn, and in what colour.
struct Ink {
    bool set;    // set pixels drawn in fore
    bool clear;  // clear pixels drawn in back
    std::uint8_t fore;
    std::uint8_t back;
};

Ink currentink() {
    return {texttrans != 1, texttrans != 0, static_cast<std::uint8_t>(textfore), static_cast<std::uint8_t>(textback)};
}

// The clip rectangle cut to the surface: the pixels text may write.
struct Area {
    int left, top, right, bottom;
};

Area writablearea() {
    return {std::max<int>(clipleft, 0), std::max<int>(cliptop, 0), std::min<int>(clipright, SCREEN_WIDTH - 1),
            std::min<int>(clipbottom, SCREEN_HEIGHT - 1)};
}

// Eight pixels of one glyph row byte at dst, all inside the writable area.
inline void paintbyte(std::uint8_t* dst, std::uint8_t bits, std::uint64_t setmask, std::uint64_t clearmask,
                      std::uint64_t fore, std::uint64_t back) {
    const std::uint64_t mask = ROW_MASKS[bits];
    const std::uint64_t set = mask & setmask;
    const std::uint64_t clear = ~mask & clearmask;
    std::uint64_t pixels;
    std::memcpy(&pixels, dst, 8);
    pixels = (pixels & ~(set | clear)) | (fore & set) | (back & clear);
    std::memcpy(dst, &pixels, 8);
}

// Glyph rows first..last (inclusive), row i on surface row y + i, columns
// j0..j1 of the 8 x rowbytes painted cell on surface column x + j.
void paintrows(const std::uint8_t* bitmap, int rowbytes, int first, int last, int x, int y, int j0, int j1,
               const Ink& ink) {
    const std::uint64_t setmask = ink.set ? ~0ull : 0;
    const std::uint64_t clearmask = ink.clear ? ~0ull : 0;
    const std::uint64_t fore = spread(ink.fore);
    const std::uint64_t back = spread(ink.back);
    const bool wholerows = j0 == 0 && j1 == 8 * rowbytes - 1;
    for (int i = first; i <= last; ++i) {
        const std::uint8_t* row = bitmap + static_cast<std::size_t>(i) * rowbytes;
        std::uint8_t* line = screenbase + (y + i) * SCREEN_WIDTH;
        if (wholerows) {
            for (int k = 0; k < rowbytes; ++k) paintbyte(line + x + 8 * k, row[k], setmask, clearmask, fore, back);
            continue;
        }
        for (int j = j0; j <= j1; ++j) {
            const bool isset = (row[j >> 3] & (0x80 >> (j & 7))) != 0;
            if (isset ? ink.set : ink.clear) line[x + j] = isset ? ink.fore : ink.back;
        }
    }
}

// The colour of the last pixel drawn in row order, as if every pixel of the
// glyph went through setdrawcolor; false when the ink draws none of them.
bool lastcolour(const std::uint8_t* bitmap, std::size_t bytes, const Ink& ink, std::uint8_t& colour) {
    if (bytes == 0) return false;
    const bool lastset = (bitmap[bytes - 1] & 1) != 0;
    if (lastset ? ink.set : ink.clear) {
        colour = lastset ? ink.fore : ink.back;
        return true;
    }
    // Only one kind of pixel is drawn, and the last one is of the other kind.
    const std::uint8_t other = ink.set ? 0x00 : 0xFF;
    if (!std::any_of(bitmap, bitmap + bytes, [other](std::uint8_t b) { return b != other; })) return false;
    colour = ink.set ? ink.fore : ink.back;
    return true;
}

// Draws a glyph of height rows of rowbytes bytes with its top-left corner at
// (x, y). Pixel places are 16-bit coordinates, so rows below 32767 wrap to
// -32768 as the surface's coordinates do; only the writable area is written.
void paintglyph(const std::uint8_t* bitmap, int rowbytes, int height, int x, int y) {
    const Ink ink = currentink();
    std::uint8_t colour = 0;
    if (lastcolour(bitmap, static_cast<std::size_t>(height) * rowbytes, ink, colour)) setdrawcolor(colour);
    const Area area = writablearea();
    if (screenbase == nullptr || area.left > area.right || area.top > area.bottom) return;
    const int j0 = std::max(0, area.left - x);
    const int j1 = std::min(8 * rowbytes - 1, area.right - x);
    if (j0 > j1) return;
    for (int wrap : {0, 65536}) {
        const int first = std::max(0, area.top - y + wrap);
        const int last = std::min(height - 1, area.bottom - y + wrap);
        if (first <= last) paintrows(bitmap, rowbytes, first, last, x, y - wrap, j0, j1, ink);
    }
}

bool outsidegrid(int x, int y) { return x > TEXT_GRID_COLUMNS || y > TEXT_GRID_ROWS || x < 1 || y < 1; }

int cellpixel(int cell) { return (cell - 1) * TEXT_CELL; }

std::int16_t codeof(char byte) { return static_cast<std::int8_t>(byte); }

}  // namespace

std::int16_t drawchar(std::int16_t code, std::int16_t x, std::int16_t y, const FontImage* font) {
    if (font == nullptr) {
        if (textgrid != 0 && outsidegrid(x, y)) return TEXT_CELL;
        if (code < 0 || code >= ROMFONT_GLYPHS) return TEXT_CELL;
        const int px = textgrid != 0 ? cellpixel(x) : x;
        const int py = textgrid != 0 ? cellpixel(y) : y;
        paintglyph(romfont[code], 1, ROMFONT_ROWS, px, py);
        return TEXT_CELL;
    }
    GlyphView glyph;
    if (!fontglyph(*font, code, glyph)) return 0;
    const auto advance = static_cast<std::int16_t>(glyph.width);
    if (textgrid != 0) {
        if (outsidegrid(x, y)) return advance;
        paintglyph(glyph.bitmap, glyph.rowbytes, glyph.height, cellpixel(x), cellpixel(y));
    } else {
        paintglyph(glyph.bitmap, glyph.rowbytes, glyph.height, x, y);
    }
    return advance;
}

void drawtext(std::int16_t x, std::int16_t y, const char* text, const FontImage* font) {
    textx = x;
    texty = y;
    if (text == nullptr) return;
    if (textgrid == 0) {
        for (const char* p = text; *p != '\0'; ++p)
            textx = static_cast<std::int16_t>(textx + drawchar(codeof(*p), textx, y, font));
        return;
    }
    // One cell per byte; cells past the right edge of the grid take nothing.
    int cell = x;
    for (const char* p = text; *p != '\0' && cell <= TEXT_GRID_COLUMNS; ++p, ++cell)
        drawchar(codeof(*p), static_cast<std::int16_t>(cell), y, font);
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
