/*
 * Draws rectangles of bytes onto a surface whose rows are 320 bytes apart: fills, copies, mirrored
 * copies and scaled blocks, where the keyed forms leave the surface as it is under source bytes of
 * 0. The same six operations exist in a plain, an AVX2 and an AVX-512 way, each gathered in a
 * RowKernels table. The pointer rowkernels starts at the fastest table the processor can run, and
 * usedrawway can move it. Nothing here clips or checks bounds, so callers pass rectangles that
 * already lie inside the surface and the source.
 */
#include "toolkit/rowkernels.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define DRAW_X86 1
#endif

namespace qvg::toolkit {
namespace {

// The step between surface rows, in bytes. Source rows have their own srcstride, which may be 0 to
// draw one row again and again.
constexpr std::ptrdiff_t STRIDE = 320;

// --- plain -----------------------------------------------------------------

// Rows of blocks are short, so copies of a fixed size (plain vector moves) beat
// a call to memcpy; the last one may overlap the one before it.
inline void copyrow(std::uint8_t* dst, const std::uint8_t* src, std::size_t count) {
    if (count > 64) {
        std::memcpy(dst, src, count);
    } else if (count >= 16) {
        // For 40 bytes the loop copies at 0 and 16, and the closing copy covers 24 to 39,
        // overlapping 8 bytes. The strict comparison leaves a count of exactly 16 to the closing
        // copy alone.
        for (std::size_t at = 0; at + 16 < count; at += 16) std::memcpy(dst + at, src + at, 16);
        std::memcpy(dst + count - 16, src + count - 16, 16);
    } else if (count >= 8) {
        // Two copies cover 8 to 15 bytes without passing the end: for 11 they are bytes 0 to 7 and
        // 3 to 10.
        std::memcpy(dst, src, 8);
        std::memcpy(dst + count - 8, src + count - 8, 8);
    } else if (count >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + count - 4, src + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i) dst[i] = src[i];
    }
}

// Sixteen bytes at a time where SSE2 is there (every x86-64): the source's zero
// bytes select the surface's. Elsewhere a select on every byte, which
// compilers vectorise.
inline void keyedrow(std::uint8_t* dst, const std::uint8_t* src, int count) {
    // Shared by both loops, so the byte loop goes on where the vector loop stopped: of 40 bytes,
    // 32 go in two steps and 8 singly.
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // A byte of keep is 0xFF where the source is 0. SSE2 has no byte blend, so the two sides
        // are masked apart and joined with or.
        __m128i keep = _mm_cmpeq_epi8(s, zero);
        d = _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), d);
    }
#endif
    for (; i < count; ++i) dst[i] = src[i] != 0 ? src[i] : dst[i];
}

void plainfill(std::uint8_t* dst, std::uint8_t colour, int width, int rows) {
    for (int r = 0; r < rows; ++r) std::memset(dst + r * STRIDE, colour, static_cast<std::size_t>(width));
}

void plaincopy(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r) copyrow(dst + r * STRIDE, src + r * srcstride, static_cast<std::size_t>(width));
}

void plainkeyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r) keyedrow(dst + r * STRIDE, src + r * srcstride, width);
}

// src points at the source pixel that lands leftmost, and the row is read backwards from it: a
// width of 4 takes src[0], src[-1], src[-2], src[-3]. The width - 1 bytes before src must
// therefore belong to the source row.
void plainreversed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride)
        for (int i = 0; i < width; ++i) dst[i] = src[-i];
}

void plainreversedkeyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride)
        for (int i = 0; i < width; ++i) dst[i] = src[-i] != 0 ? src[-i] : dst[i];
}

void plaingather(std::uint8_t* out, const std::uint8_t* row, const std::uint16_t* columns, int count) {
    for (int i = 0; i < count; ++i) out[i] = row[columns[i]];
}

// Each run of rows from one source row: that row scaled once, then drawn
// into every row of the run.
template <void (*DRAW)(std::uint8_t*, const std::uint8_t*, std::ptrdiff_t, int, int)>
inline void scaledruns(std::uint8_t* dst, const std::uint8_t* pixels, int length, const std::uint16_t* columns,
                       int count, const std::uint16_t* rows, int rowcount) {
    // Holds one scaled row, so count must not exceed 320.
    std::uint8_t scaled[320];
    for (int r = 0; r < rowcount;) {
        // Counts neighbouring equal entries: rows 0, 0, 1, 1, 1 make a run of 2 and a run of 3,
        // and the source is gathered twice instead of five times. Equal entries that are not
        // neighbours are simply scaled again.
        int run = 1;
        while (r + run < rowcount && rows[r + run] == rows[r]) ++run;
        plaingather(scaled, pixels + static_cast<std::ptrdiff_t>(rows[r]) * length, columns, count);
        // The source stride of 0 makes DRAW read the same scaled row for every surface row of the
        // run.
        DRAW(dst + r * STRIDE, scaled, 0, count, run);
        r += run;
    }
}

void plainscaled(std::uint8_t* dst, const std::uint8_t* pixels, int length, const std::uint16_t* columns, int count,
                 const std::uint16_t* rows, int rowcount, bool keyed) {
    if (keyed)
        scaledruns<plainkeyed>(dst, pixels, length, columns, count, rows, rowcount);
    else
        scaledruns<plaincopy>(dst, pixels, length, columns, count, rows, rowcount);
}

// The table is filled by position, so the functions must stand in the order of the fields of
// RowKernels, here and in the other two tables.
constexpr RowKernels PLAIN = {plainfill, plaincopy, plainkeyed, plainreversed, plainreversedkeyed, plainscaled};

#ifdef DRAW_X86

// --- AVX2 ------------------------------------------------------------------
// Rows of 32 bytes and more in 32-byte steps, the last step ending at the
// row's end (it may overlap the one before: a keyed step done twice gives the
// same bytes); shorter rows in two overlapping 16- or 8-byte steps.

#define AVX2 __attribute__((target("avx2")))
// The target attribute lets these functions use AVX2 while the rest of the file is built for a
// plainer processor. The helpers are inlined only into functions whose target includes AVX2, and
// such code may run only after the processor check in fastestway.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

// The unaligned forms are needed because a block may start at any column of the surface and any
// byte of the source.
AVX2_INLINE __m256i load32(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
AVX2_INLINE void store32(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
AVX2_INLINE __m128i load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
AVX2_INLINE void store16(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Reads just 8 bytes and zeroes the upper half; store8 writes just the lower 8. So the 16-byte
// helpers can work on an 8-byte step without touching memory beyond it.
AVX2_INLINE __m128i load8(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
AVX2_INLINE void store8(std::uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }

// The surface's byte where the source's is 0.
AVX2_INLINE __m256i keep32(__m256i s, __m256i d) { return _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi8(s, _mm256_setzero_si256())); }
// The blend takes its second operand where the mask byte has its top bit set, which the comparison
// with zero gives for source bytes of 0.
AVX2_INLINE __m128i keep16(__m128i s, __m128i d) { return _mm_blendv_epi8(s, d, _mm_cmpeq_epi8(s, _mm_setzero_si128())); }

// Byte order reversed: within each 128-bit lane, then the lanes swapped.
AVX2_INLINE __m128i reverse16(__m128i v) {
    return _mm_shuffle_epi8(v, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}
AVX2_INLINE __m256i reverse32(__m256i v) {
    const __m256i lanes = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                           10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    // The shuffle cannot move bytes across the 128-bit halves. 0x4E then picks the 64-bit quarters
    // 2, 3, 0, 1, which exchanges the halves.
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, lanes), 0x4E);
}

AVX2 void avx2fill(std::uint8_t* dst, std::uint8_t colour, int width, int rows) {
    const __m256i wide = _mm256_set1_epi8(static_cast<char>(colour));
    const __m128i narrow = _mm256_castsi256_si128(wide);
    for (int r = 0; r < rows; ++r, dst += STRIDE) {
        if (width >= 32) {
            // For a width of 70 the loop stores at 0 and 32 and the closing store covers 38 to 69.
            // At exactly 32 the loop does nothing.
            for (int i = 0; i + 32 < width; i += 32) store32(dst + i, wide);
            store32(dst + width - 32, wide);
        } else if (width >= 16) {
            store16(dst, narrow);
            store16(dst + width - 16, narrow);
        } else if (width >= 8) {
            store8(dst, narrow);
            store8(dst + width - 8, narrow);
        } else {
            for (int i = 0; i < width; ++i) dst[i] = colour;
        }
    }
}

AVX2 void avx2copy(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        if (width >= 32) {
            for (int i = 0; i + 32 < width; i += 32) store32(dst + i, load32(src + i));
            store32(dst + width - 32, load32(src + width - 32));
        } else if (width >= 16) {
            const __m128i a = load16(src), b = load16(src + width - 16);
            store16(dst, a);
            store16(dst + width - 16, b);
        } else if (width >= 8) {
            const __m128i a = load8(src), b = load8(src + width - 8);
            store8(dst, a);
            store8(dst + width - 8, b);
        } else {
            for (int i = 0; i < width; ++i) dst[i] = src[i];
        }
    }
}

AVX2 void avx2keyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        if (width >= 32) {
            for (int i = 0; i + 32 < width; i += 32) store32(dst + i, keep32(load32(src + i), load32(dst + i)));
            const int last = width - 32;
            store32(dst + last, keep32(load32(src + last), load32(dst + last)));
        } else if (width >= 16) {
            // For a width of 20 the two steps cover 0 to 15 and 4 to 19. Under a source byte of 0
            // the second step writes back what the surface already holds.
            const int last = width - 16;
            store16(dst, keep16(load16(src), load16(dst)));
            store16(dst + last, keep16(load16(src + last), load16(dst + last)));
        } else if (width >= 8) {
            const int last = width - 8;
            store8(dst, keep16(load8(src), load8(dst)));
            store8(dst + last, keep16(load8(src + last), load8(dst + last)));
        } else {
            for (int i = 0; i < width; ++i) dst[i] = src[i] != 0 ? src[i] : dst[i];
        }
    }
}

// dst[i .. i + 31] from src[-i - 31 .. -i], reversed.
AVX2 void avx2reversed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        if (width >= 32) {
            for (int i = 0; i + 32 < width; i += 32) store32(dst + i, reverse32(load32(src - i - 31)));
            // For a width of 40 this fills dst[8] to dst[39] from src[-39] to src[-8], so the
            // lowest byte read is the row's last pixel, src[1 - width].
            store32(dst + width - 32, reverse32(load32(src - width + 1)));
        } else if (width >= 16) {
            const __m128i a = reverse16(load16(src - 15)), b = reverse16(load16(src - width + 1));
            store16(dst, a);
            store16(dst + width - 16, b);
        } else {
            // The mirrored forms have no 8-byte step, so widths below 16 go one byte at a time.
            for (int i = 0; i < width; ++i) dst[i] = src[-i];
        }
    }
}

AVX2 void avx2reversedkeyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width,
                            int rows) {
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        if (width >= 32) {
            for (int i = 0; i + 32 < width; i += 32)
                store32(dst + i, keep32(reverse32(load32(src - i - 31)), load32(dst + i)));
            const int last = width - 32;
            store32(dst + last, keep32(reverse32(load32(src - width + 1)), load32(dst + last)));
        } else if (width >= 16) {
            const int last = width - 16;
            store16(dst, keep16(reverse16(load16(src - 15)), load16(dst)));
            store16(dst + last, keep16(reverse16(load16(src - width + 1)), load16(dst + last)));
        } else {
            for (int i = 0; i < width; ++i) dst[i] = src[-i] != 0 ? src[-i] : dst[i];
        }
    }
}

AVX2 void avx2scaled(std::uint8_t* dst, const std::uint8_t* pixels, int length, const std::uint16_t* columns,
                     int count, const std::uint16_t* rows, int rowcount, bool keyed) {
    // Only the drawing of each run uses AVX2; scaledruns gathers the scaled row the plain way.
    if (keyed)
        scaledruns<avx2keyed>(dst, pixels, length, columns, count, rows, rowcount);
    else
        scaledruns<avx2copy>(dst, pixels, length, columns, count, rows, rowcount);
}

constexpr RowKernels AVX2_WAY = {avx2fill, avx2copy, avx2keyed, avx2reversed, avx2reversedkeyed, avx2scaled};

// --- AVX-512BW -------------------------------------------------------------
// 32 bytes a step, the rest of the row by a mask of its length: a keyed step
// stores only the source's bytes that are not 0, without reading the surface.

#define AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))
// avx2 is in the list so that helpers such as load32 and store32 can be inlined here. The four
// AVX-512 features are the ones fastestway tests; adding another here needs a test for it there.
#define AVX512_INLINE __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi"), always_inline)) inline

// The first n (0..32) bytes.
AVX512_INLINE __mmask32 firstbytes(int n) { return static_cast<__mmask32>((1ull << n) - 1); }

// A row of at most 32 bytes in one masked step (the blocks of games are
// narrow, and no branch depends on where the block was cut); a longer one in
// whole 32-byte steps, then a masked step for the rest, if any.
AVX512 void avx512fill(std::uint8_t* dst, std::uint8_t colour, int width, int rows) {
    const __m256i wide = _mm256_set1_epi8(static_cast<char>(colour));
    // Rounds down to a multiple of 32, except that 32 itself stays one masked step: width 32 gives
    // whole 0 and a full mask, 64 gives whole 64 and an empty tail, 70 gives whole 64 and a tail
    // of 6 bytes.
    const int whole = width <= 32 ? 0 : width & ~31;
    const __mmask32 tail = firstbytes(width - whole);
    for (int r = 0; r < rows; ++r, dst += STRIDE) {
        for (int i = 0; i < whole; i += 32) store32(dst + i, wide);
        if (tail) _mm256_mask_storeu_epi8(dst + whole, tail, wide);
    }
}

AVX512 void avx512copy(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    if (width <= 32) {
        // One mask serves every row. Bytes outside it are neither read nor written, and a masked
        // load does not fault on them, so a narrow block may end right at the end of its memory.
        const __mmask32 m = firstbytes(width);
        for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride)
            _mm256_mask_storeu_epi8(dst, m, _mm256_maskz_loadu_epi8(m, src));
        return;
    }
    const int whole = width & ~31;
    const __mmask32 tail = firstbytes(width - whole);
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        for (int i = 0; i < whole; i += 32) store32(dst + i, load32(src + i));
        if (tail) _mm256_mask_storeu_epi8(dst + whole, tail, _mm256_maskz_loadu_epi8(tail, src + whole));
    }
}

// The masked load leaves bytes outside m as 0, so the test for bytes that are not 0 drops both
// them and the transparent pixels. Its result alone is the store mask.
AVX512_INLINE void keyedstep(std::uint8_t* dst, const std::uint8_t* src, __mmask32 m) {
    const __m256i s = _mm256_maskz_loadu_epi8(m, src);
    _mm256_mask_storeu_epi8(dst, _mm256_test_epi8_mask(s, s), s);
}

AVX512 void avx512keyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width, int rows) {
    if (width <= 32) {
        const __mmask32 m = firstbytes(width);
        for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) keyedstep(dst, src, m);
        return;
    }
    const int whole = width & ~31;
    const __mmask32 tail = firstbytes(width - whole);
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        for (int i = 0; i < whole; i += 32) keyedstep(dst + i, src + i, ~0u);
        if (tail) keyedstep(dst + whole, src + whole, tail);
    }
}

// All 32 bytes reversed in one byte permute.
AVX512_INLINE __m256i reverse32vbmi(__m256i v) {
    // The list starts with output byte 0, which takes input byte 31. Unlike the AVX2 shuffle, this
    // permute crosses the 128-bit halves, so no second step is needed.
    const __m256i order = _mm256_setr_epi8(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13,
                                           12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    return _mm256_maskz_permutexvar_epi8(~0u, order, v);
}

// The last step's n bytes come from the top n bytes of a 32-byte load ending
// at src[-whole], reversed to the front.
AVX512 void avx512reversed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width,
                           int rows) {
    const int whole = width <= 32 ? 0 : width & ~31, n = width - whole;
    // For a width of 40, whole is 32 and n is 8: tail is 0xFF and loaded is 0xFF000000. The load
    // starts at src - 63, so its top 8 bytes are src[-39] to src[-32], and reversing brings them
    // to the front for dst[32] to dst[39].
    const __mmask32 tail = firstbytes(n), loaded = static_cast<__mmask32>(~firstbytes(32 - n));
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        for (int i = 0; i < whole; i += 32) store32(dst + i, reverse32vbmi(load32(src - i - 31)));
        if (n) _mm256_mask_storeu_epi8(dst + whole, tail, reverse32vbmi(_mm256_maskz_loadu_epi8(loaded, src - whole - 31)));
    }
}

// srcend is the highest source byte of the step and lands at dst[0]. Bytes not loaded are 0 after
// the reversal, so the store mask leaves them out and no separate tail mask is needed.
AVX512_INLINE void reversedkeyedstep(std::uint8_t* dst, const std::uint8_t* srcend, __mmask32 loaded) {
    const __m256i s = reverse32vbmi(_mm256_maskz_loadu_epi8(loaded, srcend - 31));
    _mm256_mask_storeu_epi8(dst, _mm256_test_epi8_mask(s, s), s);
}

AVX512 void avx512reversedkeyed(std::uint8_t* dst, const std::uint8_t* src, std::ptrdiff_t srcstride, int width,
                                int rows) {
    const int whole = width <= 32 ? 0 : width & ~31, n = width - whole;
    const __mmask32 loaded = static_cast<__mmask32>(~firstbytes(32 - n));
    for (int r = 0; r < rows; ++r, dst += STRIDE, src += srcstride) {
        for (int i = 0; i < whole; i += 32) reversedkeyedstep(dst + i, src - i, ~0u);
        if (n) reversedkeyedstep(dst + whole, src - whole, loaded);
    }
}

// 64 pixels a step whose columns lie within 64 bytes of the source row (a
// block enlarged, or made at most a little smaller): those bytes in one load,
// then one byte permute, stored from the register. The permutes' indices are
// worked out once for all rows. Steps that reach farther take the plain way.
AVX512 void avx512scaled(std::uint8_t* dst, const std::uint8_t* pixels, int length, const std::uint16_t* columns,
                         int count, const std::uint16_t* rows, int rowcount, bool keyed) {
    // Gives 5 steps, enough for 320 output pixels; a larger count would overrun the arrays below.
    constexpr int STEPS = (320 + 63) / 64;
    __m512i indices[STEPS];
    __mmask64 wanted[STEPS], inrow[STEPS];
    int first[STEPS];
    bool near[STEPS];
    const int steps = (count + 63) / 64;
    const __mmask32 all = ~0u;  // the zero-masked forms: GCC warns of the unmasked ones' undefined sources
    for (int k = 0; k < steps; ++k) {
        const int i = 64 * k, n = count - i < 64 ? count - i : 64;
        // The columns must not decrease within a step: the first is then the smallest and the last
        // the largest, so their difference tells whether one 64-byte load reaches them all.
        first[k] = columns[i];
        near[k] = columns[i + n - 1] - first[k] < 64;
        // A shift by 64 is undefined in C++, so a full step gets its mask directly. A count of 100
        // makes a full step and one of 36 pixels.
        wanted[k] = n == 64 ? ~0ull : (1ull << n) - 1;
        // The source bytes from the step's first column to the row's end. With length 50 and first
        // column 10 only 40 bytes are loaded, so the load does not run past the row or, in the
        // last row, past the pixels.
        const int available = length - first[k];
        inrow[k] = available >= 64 ? ~0ull : (1ull << available) - 1;
        // Columns are 16 bits wide, so 64 of them take two registers. The halves of wanted keep
        // these loads inside the first count entries of columns.
        const __m512i low = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(wanted[k]), columns + i);
        const __m512i high = _mm512_maskz_loadu_epi16(static_cast<__mmask32>(wanted[k] >> 32), columns + i + 32);
        const __m512i base = _mm512_set1_epi16(static_cast<short>(first[k]));
        // Turns columns into offsets within the load: 100, 100, 101 become 0, 0, 1. In a near step
        // they are at most 63 and fit a byte. Entries beyond n hold meaningless offsets, but
        // wanted keeps their pixels from being stored.
        const __m256i lowbytes = _mm512_maskz_cvtepi16_epi8(all, _mm512_sub_epi16(low, base));
        const __m256i highbytes = _mm512_maskz_cvtepi16_epi8(all, _mm512_sub_epi16(high, base));
        indices[k] = _mm512_maskz_inserti64x4(0xFF, _mm512_castsi256_si512(lowbytes), highbytes, 1);
    }
    // Unlike scaledruns, this works each surface row out anew, even when neighbouring entries of
    // rows are equal.
    for (int r = 0; r < rowcount; ++r, dst += STRIDE) {
        const std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(rows[r]) * length;
        for (int k = 0; k < steps; ++k) {
            const int i = 64 * k;
            if (!near[k]) {
                std::uint8_t scaled[64];
                const int n = count - i < 64 ? count - i : 64;
                // The columns of this step spread over 64 bytes or more, so its pixels are
                // gathered singly and drawn as one row. With a row count of 1 the source stride of
                // 0 has no effect.
                plaingather(scaled, row, columns + i, n);
                (keyed ? avx512keyed : avx512copy)(dst + i, scaled, 0, n, 1);
                continue;
            }
            const __m512i bytes =
                _mm512_maskz_permutexvar_epi8(~0ull, indices[k], _mm512_maskz_loadu_epi8(inrow[k], row + first[k]));
            // A keyed draw also drops pixels of 0; wanted still limits a short last step to its n
            // pixels.
            const __mmask64 stored = keyed ? wanted[k] & _mm512_test_epi8_mask(bytes, bytes) : wanted[k];
            // As two 32-byte stores: a 64-byte masked store is several times slower on some processors.
            _mm256_mask_storeu_epi8(dst + i, static_cast<__mmask32>(stored), _mm512_maskz_extracti64x4_epi64(0xFF, bytes, 0));
            // The upper half of the mask is 0 when the step has at most 32 pixels, and then
            // nothing is written here.
            _mm256_mask_storeu_epi8(dst + i + 32, static_cast<__mmask32>(stored >> 32),
                                    _mm512_maskz_extracti64x4_epi64(0xFF, bytes, 1));
        }
    }
}

constexpr RowKernels AVX512_WAY = {avx512fill, avx512copy, avx512keyed, avx512reversed, avx512reversedkeyed,
                                   avx512scaled};

#endif

int fastestway() {
#ifdef DRAW_X86
    // This can run while rowkernels is being initialised, before main, so the processor data is
    // set up explicitly before it is asked for.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi"))
        return DRAW_BY_AVX512;
    if (__builtin_cpu_supports("avx2")) return DRAW_BY_AVX2;
#endif
    return DRAW_BY_PLAIN;
}

}  // namespace

// The processor is asked once, on the first call, and later calls return the kept answer.
int drawwayfastest() {
    static const int fastest = fastestway();
    return fastest;
}

// A processor with a faster way has the slower ones too.
bool drawwayavailable(int way) { return way >= DRAW_BY_PLAIN && way <= drawwayfastest(); }

// Does not check the processor: a table it cannot run would stop the program at an illegal
// instruction, so callers ask drawwayavailable first. Unknown values give PLAIN, and so does every
// value on other processor families.
const RowKernels& drawway(int way) {
#ifdef DRAW_X86
    if (way == DRAW_BY_AVX512) return AVX512_WAY;
    if (way == DRAW_BY_AVX2) return AVX2_WAY;
#endif
    (void)way;
    return PLAIN;
}

// Set by a function call during static initialisation, so a static initialiser in another source
// file may find it still null and must not draw through it.
const RowKernels* rowkernels = &drawway(drawwayfastest());

// An unavailable way falls back to the plain one, not to the next fastest: asking for AVX-512 on a
// processor with only AVX2 gives PLAIN.
void usedrawway(int way) { rowkernels = &drawway(drawwayavailable(way) ? way : DRAW_BY_PLAIN); }

}  // namespace qvg::toolkit
