// Blocks: capture from the surface, drawing back with clipping, release.
#include "qvg/toolkit/blocks.h"
#include "toolkit/blockmemory.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "formats/block.h"
#include "qvg/platform/dos/heap.h"
#include "toolkit/fatal.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;
using namespace qvg::toolkit;

namespace qvg::toolkit {

namespace {

int clampto(int v, int high) { return v < 0 ? 0 : (v > high ? high : v); }

// Mode 0 for one row. Rows of blocks are short, so copies of a fixed size
// (plain vector moves) beat a call to memcpy; the last one may overlap the one
// before it.
inline void copyrow(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    if (count > 64) {
        std::memcpy(dst, src, count);
    } else if (count >= 16) {
        for (std::size_t at = 0; at + 16 < count; at += 16) std::memcpy(dst + at, src + at, 16);
        std::memcpy(dst + count - 16, src + count - 16, 16);
    } else if (count >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + count - 8, src + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + count - 4, src + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
    }
}

// Mode 1: a source byte of 0 leaves the surface as it is. Sixteen bytes at a
// time where SSE2 is there (every x86-64): the source's zero bytes select the
// surface's. Elsewhere a select on every byte, which compilers vectorise at -O3.
inline void copytransparent(std::uint8_t* dst, const std::uint8_t* src, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i keep = _mm_cmpeq_epi8(s, zero);
        d = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), d);
    }
#endif
    for (; i < count; ++i) dst[i] = src[i] != 0 ? src[i] : dst[i];
}

}  // namespace

Block* newblockornull(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint32_t& size) {
    int ax = clampto(x1, SCREEN_WIDTH - 1), bx = clampto(x2, SCREEN_WIDTH - 1);
    int ay = clampto(y1, SCREEN_HEIGHT - 1), by = clampto(y2, SCREEN_HEIGHT - 1);
    int width = (ax > bx ? ax - bx : bx - ax) + 1;
    int height = (ay > by ? ay - by : by - ay) + 1;
    size = static_cast<std::uint32_t>(blockbytes(width, height));
    int left = ax < bx ? ax : bx;
    int top = ay < by ? ay : by;

    // Null when size exceeds the memory still free, or the host refuses it.
    auto* block = static_cast<Block*>(heapalloc(size));
    if (!block) return nullptr;
    putblocksize(block, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    std::uint8_t* pixels = blockpixels(block);
    // Before graphicsmode there is no surface to copy from.
    if (!screenbase) {
        std::memset(pixels, 0, size - BLOCK_HEADER_BYTES);
        return block;
    }
    for (int row = 0; row < height; ++row)
        std::memcpy(pixels + row * width, screenbase + (top + row) * SCREEN_WIDTH + left, static_cast<std::size_t>(width));
    return block;
}

}  // namespace qvg::toolkit

Block* newblock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    std::uint32_t size = 0;
    Block* block = newblockornull(x1, y1, x2, y2, size);
    if (!block) outofmemory(NEWBLOCK_NO_MEMORY, size);
    return block;
}

void drawblock(std::int16_t x, std::int16_t y, const Block* block, std::int16_t mode) {
    if (mode != 0 && mode != 1) return;
    int w = blockwidth(block), h = blockheight(block);
    int px = x, py = y;
    int visible = px + w > clipright ? clipright + 1 - px : w;
    int last = py + h - 1 < clipbottom ? py + h - 1 : clipbottom;
    std::size_t skip = 0;
    if (py < cliptop) {
        skip = static_cast<std::size_t>(cliptop - py) * static_cast<std::size_t>(w);
        py = cliptop;
    }
    if (px < clipleft) {
        skip += static_cast<std::size_t>(clipleft - px);
        visible -= clipleft - px;
        px = clipleft;
    }
    if (visible <= 0 || last < py) return;
    const std::uint8_t* src = blockpixels(block) + skip;
    std::uint8_t* dst = screenbase + py * SCREEN_WIDTH + px;
    int rows = last - py + 1;
    auto count = static_cast<std::size_t>(visible);
    if (mode == 0) {
        for (int r = 0; r < rows; ++r) copyrow(dst + r * SCREEN_WIDTH, src + static_cast<std::size_t>(r) * w, count);
    } else {
        for (int r = 0; r < rows; ++r) copytransparent(dst + r * SCREEN_WIDTH, src + static_cast<std::size_t>(r) * w, visible);
    }
}

void releaseblock(Block* block) { heapfree(block); }

std::uint16_t blockwidth(const Block* block) { return getblocksize(block).width; }

std::uint16_t blockheight(const Block* block) { return getblocksize(block).height; }
