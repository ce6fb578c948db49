// Blocks: capture from the surface, drawing back with clipping (as they are,
// mirrored or scaled), release.
#include "toolkit/blocks.h"
#include "toolkit/blockmemory.h"

#include <cstring>

#include "formats/bytes.h"
#include "platform/dos/heap.h"
#include "toolkit/fatal.h"
#include "toolkit/graphics.h"
#include "toolkit/rowkernels.h"

namespace {

using qvg::toolkit::rowkernels;

int clampto(int v, int high) { return v < 0 ? 0 : (v > high ? high : v); }

// A w x h rectangle at (x, y) cut to the clip rectangle: the first column and
// row of the block that show, and the surface's first pixel.
struct Visible {
    int column, row, width, rows;
    std::uint8_t* dst;
};

bool clipped(int x, int y, int w, int h, Visible& v) {
    const int left = x < clipleft ? clipleft : x, top = y < cliptop ? cliptop : y;
    const int right = x + w - 1 > clipright ? clipright : x + w - 1;
    const int bottom = y + h - 1 > clipbottom ? clipbottom : y + h - 1;
    if (right < left || bottom < top) return false;
    v = {left - x, top - y, right - left + 1, bottom - top + 1, screenbase + top * SCREEN_WIDTH + left};
    return true;
}

}  // namespace

Block* newblock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    std::uint32_t size = 0;
    Block* block = newblockornull(x1, y1, x2, y2, size);
    if (!block) outofmemory(NEWBLOCK_NO_MEMORY, size);
    return block;
}

Block* newblockornull(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint32_t& size) {
    int ax = clampto(x1, SCREEN_WIDTH - 1), bx = clampto(x2, SCREEN_WIDTH - 1);
    int ay = clampto(y1, SCREEN_HEIGHT - 1), by = clampto(y2, SCREEN_HEIGHT - 1);
    int width = (ax > bx ? ax - bx : bx - ax) + 1;
    int height = (ay > by ? ay - by : by - ay) + 1;
    size = static_cast<std::uint32_t>(width * height + BLOCK_HEADER_BYTES);
    int left = ax < bx ? ax : bx;
    int top = ay < by ? ay : by;

    // Null when size exceeds the memory still free, or the host refuses it.
    auto* block = static_cast<Block*>(heapalloc(size));
    if (!block) return nullptr;
    putle16(block, static_cast<std::uint16_t>(width));
    putle16(block + 2, static_cast<std::uint16_t>(height));
    std::uint8_t* pixels = block + BLOCK_HEADER_BYTES;
    // Before graphicsmode there is no surface to copy from.
    if (!screenbase) {
        std::memset(pixels, 0, size - BLOCK_HEADER_BYTES);
        return block;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + row * width, screenbase + (top + row) * SCREEN_WIDTH + left, static_cast<std::size_t>(width));
    return block;
}

namespace {

inline void drawmirrored(int x, int y, const Block* block, int mode, int flip) {
    if (mode != 0 && mode != 1) return;
    const int w = blockwidth(block), h = blockheight(block);
    Visible v;
    if (!clipped(x, y, w, h, v)) return;
    const bool across = flip & FLIP_H, upward = flip & FLIP_V;
    const int column = across ? w - 1 - v.column : v.column;
    const int row = upward ? h - 1 - v.row : v.row;
    const std::uint8_t* src = block + BLOCK_HEADER_BYTES + static_cast<std::ptrdiff_t>(row) * w + column;
    const std::ptrdiff_t stride = upward ? -w : w;
    if (across)
        (mode == 0 ? rowkernels->reversed : rowkernels->reversedkeyed)(v.dst, src, stride, v.width, v.rows);
    else
        (mode == 0 ? rowkernels->copy : rowkernels->keyed)(v.dst, src, stride, v.width, v.rows);
}

}  // namespace

void drawblock(std::int16_t x, std::int16_t y, const Block* block, std::int16_t mode) {
    drawmirrored(x, y, block, mode, 0);
}

void drawblockflipped(std::int16_t x, std::int16_t y, const Block* block, std::int16_t mode, int flip) {
    drawmirrored(x, y, block, mode, flip);
}

// Destination pixel i of n takes block pixel (2i + 1) * size / 2n, the one
// under its centre, from the first shown pixel on: a walk without division.
struct Step {
    int at, remainder, whole, part, denominator;
    Step(int first, int size, int n)
        : at(static_cast<int>((2L * first + 1) * size / (2L * n))),
          remainder(static_cast<int>((2L * first + 1) * size % (2L * n))),
          whole(size / n),
          part(2 * (size % n)),
          denominator(2 * n) {}
    void next() {
        at += whole;
        remainder += part;
        if (remainder >= denominator) remainder -= denominator, ++at;
    }
};

// One drawing call for all the rows, which knows where each comes from.
void drawblockscaled(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, const Block* block,
                     std::int16_t mode) {
    if ((mode != 0 && mode != 1) || w <= 0 || h <= 0) return;
    const int bw = blockwidth(block), bh = blockheight(block);
    Visible v;
    if (bw == 0 || bh == 0 || !clipped(x, y, w, h, v)) return;
    std::uint16_t columns[SCREEN_WIDTH];
    Step column(v.column, bw, w);
    for (int i = 0; i < v.width; ++i, column.next()) columns[i] = static_cast<std::uint16_t>(column.at);
    std::uint16_t rows[SCREEN_HEIGHT];
    Step row(v.row, bh, h);
    for (int i = 0; i < v.rows; ++i, row.next()) rows[i] = static_cast<std::uint16_t>(row.at);
    rowkernels->scaled(v.dst, block + BLOCK_HEADER_BYTES, bw, columns, v.width, rows, v.rows, mode == 1);
}

void releaseblock(Block* block) { heapfree(block); }

std::uint16_t blockwidth(const Block* block) { return getle16(block); }

std::uint16_t blockheight(const Block* block) { return getle16(block + 2); }
