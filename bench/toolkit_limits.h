#pragma once
// The limits of this processor for the toolkit's drawing: the same 1,000
// clipped rectangles and 32 x 32 blocks as the toolkit's benchmarks, drawn by
// kernels written for this one job (no clip rectangle but the screen, no call
// through a table, the block's width known): AVX2 stores for rectangles, a
// 32-byte AVX2 row copy for opaque blocks, an AVX2 blend and an AVX-512BW
// masked store for transparent ones. Rows cut by an edge take a masked step.
#include <immintrin.h>

#include <cstdint>

#include "toolkit/graphics.h"

namespace limits {

#define LIMIT_AVX2 __attribute__((target("avx2")))
#define LIMIT_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

struct Cut {
    int x, y, w, h;  // on the screen
    int column, row;  // first shown of the shape
};

inline bool cut(int x, int y, int w, int h, Cut& c) {
    const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    const int right = x + w > SCREEN_WIDTH ? SCREEN_WIDTH : x + w, bottom = y + h > SCREEN_HEIGHT ? SCREEN_HEIGHT : y + h;
    if (right <= left || bottom <= top) return false;
    c = {left, top, right - left, bottom - top, left - x, top - y};
    return true;
}

inline bool haveavx512() {
    return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl");
}

LIMIT_AVX512 inline __mmask32 firstbytes(int n) { return static_cast<__mmask32>((1ull << n) - 1); }

// Rectangles: 32-byte stores, the row's last one ending at its end.
LIMIT_AVX2 inline void rect(std::uint8_t* screen, int x1, int y1, int x2, int y2, int colour) {
    Cut c;
    if (!cut(x1, y1, x2 - x1 + 1, y2 - y1 + 1, c)) return;
    const __m256i v = _mm256_set1_epi8(static_cast<char>(colour));
    std::uint8_t* row = screen + c.y * SCREEN_WIDTH + c.x;
    for (int r = 0; r < c.h; ++r, row += SCREEN_WIDTH) {
        if (c.w >= 32) {
            for (int i = 0; i + 32 < c.w; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), v);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + c.w - 32), v);
        } else {
            for (int i = 0; i < c.w; ++i) row[i] = static_cast<std::uint8_t>(colour);
        }
    }
}

// A 32-wide opaque block: one 32-byte copy a row; a cut row a masked one.
LIMIT_AVX512 inline void opaque(std::uint8_t* screen, const std::uint8_t* block, int x, int y) {
    Cut c;
    if (!cut(x, y, 32, 32, c)) return;
    const std::uint8_t* src = block + c.row * 32 + c.column;
    std::uint8_t* dst = screen + c.y * SCREEN_WIDTH + c.x;
    if (c.w == 32) {
        for (int r = 0; r < c.h; ++r)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + r * SCREEN_WIDTH),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + r * 32)));
        return;
    }
    const __mmask32 m = firstbytes(c.w);
    for (int r = 0; r < c.h; ++r)
        _mm256_mask_storeu_epi8(dst + r * SCREEN_WIDTH, m, _mm256_maskz_loadu_epi8(m, src + r * 32));
}

// The shown rows of a 32-wide block at (x, y): where they start, how many,
// and the mask of their shown bytes.
struct Rows {
    const std::uint8_t* src;
    std::uint8_t* dst;
    int count;
    __mmask32 shown;
};

LIMIT_AVX512 inline bool rowsof(std::uint8_t* screen, const std::uint8_t* block, int x, int y, Rows& rows) {
    Cut c;
    if (!cut(x, y, 32, 32, c)) return false;
    rows = {block + c.row * 32 + c.column, screen + c.y * SCREEN_WIDTH + c.x, c.h, firstbytes(c.w)};
    return true;
}

// A 32-wide transparent block by AVX2's blend (a cut row by a masked blend).
LIMIT_AVX512 inline void blend(std::uint8_t* screen, const std::uint8_t* block, int x, int y) {
    Rows rows;
    if (!rowsof(screen, block, x, y, rows)) return;
    for (int r = 0; r < rows.count; ++r) {
        const __m256i s = _mm256_maskz_loadu_epi8(rows.shown, rows.src + r * 32);
        const __m256i d = _mm256_maskz_loadu_epi8(rows.shown, rows.dst + r * SCREEN_WIDTH);
        const __m256i out = _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, _mm256_setzero_si256()));
        _mm256_mask_storeu_epi8(rows.dst + r * SCREEN_WIDTH, rows.shown, out);
    }
}

// A 32-wide transparent block by AVX-512BW: the source's bytes that are not 0
// stored under their own mask, the surface never read.
LIMIT_AVX512 inline void masked(std::uint8_t* screen, const std::uint8_t* block, int x, int y) {
    Rows rows;
    if (!rowsof(screen, block, x, y, rows)) return;
    for (int r = 0; r < rows.count; ++r) {
        const __m256i s = _mm256_maskz_loadu_epi8(rows.shown, rows.src + r * 32);
        _mm256_mask_storeu_epi8(rows.dst + r * SCREEN_WIDTH, _mm256_test_epi8_mask(s, s), s);
    }
}

}  // namespace limits
