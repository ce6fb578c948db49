#include "platform/pc/video/xrgbconvert.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define XRGB_X86 1
#endif

namespace qvg::platform {

namespace {

// Four independent lookups a step keep the load ports busy. GCC's vectoriser
// would turn them into spills through the stack, several times slower.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void byloop(const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out) {
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint32_t a = colours[pixels[i]];
        const uint32_t b = colours[pixels[i + 1]];
        const uint32_t c = colours[pixels[i + 2]];
        const uint32_t d = colours[pixels[i + 3]];
        out[i] = a;
        out[i + 1] = b;
        out[i + 2] = c;
        out[i + 3] = d;
    }
    for (; i < count; ++i) out[i] = colours[pixels[i]];
}

#ifdef XRGB_X86

// Eight pixels a step: their indices in one load, the table's entries
// inserted into one register, one store. (The AVX2 gather is slower than the
// plain loop on processors whose gathers are microcoded, as on AMD's.)
__attribute__((target("avx2"))) void byavx2(const uint8_t* pixels, size_t count, const uint32_t* colours,
                                            uint32_t* out) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t x;
        std::memcpy(&x, pixels + i, 8);
        __m128i low = _mm_cvtsi32_si128(static_cast<int>(colours[x & 255]));
        low = _mm_insert_epi32(low, static_cast<int>(colours[x >> 8 & 255]), 1);
        low = _mm_insert_epi32(low, static_cast<int>(colours[x >> 16 & 255]), 2);
        low = _mm_insert_epi32(low, static_cast<int>(colours[x >> 24 & 255]), 3);
        __m128i high = _mm_cvtsi32_si128(static_cast<int>(colours[x >> 32 & 255]));
        high = _mm_insert_epi32(high, static_cast<int>(colours[x >> 40 & 255]), 1);
        high = _mm_insert_epi32(high, static_cast<int>(colours[x >> 48 & 255]), 2);
        high = _mm_insert_epi32(high, static_cast<int>(colours[x >> 56]), 3);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_set_m128i(high, low));
    }
    byloop(pixels + i, count - i, colours, out + i);
}

#define XRGB_VBMI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))

// One byte of every table entry: 256 bytes in four registers.
struct Plane {
    __m512i quarter[4];
};

// The plane's bytes at 64 indices: two two-register permutes on the low
// seven bits, bit 7 picks between them.
XRGB_VBMI_TARGET inline __m512i lookup(const Plane& plane, __m512i indices, __mmask64 high) {
    const __m512i low = _mm512_permutex2var_epi8(plane.quarter[0], indices, plane.quarter[1]);
    const __m512i upper = _mm512_permutex2var_epi8(plane.quarter[2], indices, plane.quarter[3]);
    return _mm512_mask_blend_epi8(high, low, upper);
}

// 64 pixels a step: each of the table's byte planes looked up by byte
// permutes, the four bytes then interleaved back into pixels. The interleave
// works within 128-bit lanes, so the indices are put in lane order first:
// output register q, lane k holds pixels 16q + 4k .. 16q + 4k + 3. A table of
// one alpha (the DAC's: opaque) has that alpha set, not looked up.
template <bool ONE_ALPHA>
XRGB_VBMI_TARGET size_t permuteall(const uint8_t* pixels, size_t count, const Plane* planes, uint32_t* out) {
    alignas(64) uint8_t order[64];
    for (int k = 0; k < 4; ++k)
        for (int q = 0; q < 4; ++q)
            for (int j = 0; j < 4; ++j) order[16 * k + 4 * q + j] = static_cast<uint8_t>(16 * q + 4 * k + j);
    const __m512i lanes = _mm512_load_si512(order);
    const __mmask64 all = ~0ULL;  // the zero-masked forms: GCC warns of the unmasked ones' undefined sources
    size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i indices = _mm512_maskz_permutexvar_epi8(all, lanes, _mm512_loadu_si512(pixels + i));
        const __mmask64 high = _mm512_movepi8_mask(indices);
        const __m512i blue = lookup(planes[0], indices, high);
        const __m512i green = lookup(planes[1], indices, high);
        const __m512i red = lookup(planes[2], indices, high);
        const __m512i alpha = ONE_ALPHA ? planes[3].quarter[0] : lookup(planes[3], indices, high);
        const __m512i bglow = _mm512_unpacklo_epi8(blue, green), bghigh = _mm512_unpackhi_epi8(blue, green);
        const __m512i ralow = _mm512_unpacklo_epi8(red, alpha), rahigh = _mm512_unpackhi_epi8(red, alpha);
        uint32_t* to = out + i;
        _mm512_storeu_si512(to, _mm512_unpacklo_epi16(bglow, ralow));
        _mm512_storeu_si512(to + 16, _mm512_unpackhi_epi16(bglow, ralow));
        _mm512_storeu_si512(to + 32, _mm512_unpacklo_epi16(bghigh, rahigh));
        _mm512_storeu_si512(to + 48, _mm512_unpackhi_epi16(bghigh, rahigh));
    }
    return i;
}

// The table split into its four byte planes (16 registers), then the pixels.
XRGB_VBMI_TARGET void byvbmi(const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out) {
    const __mmask16 all = 0xFFFF;
    alignas(64) uint8_t bytes[4][256];
    for (int i = 0; i < 256; i += 16) {
        const __m512i entries = _mm512_loadu_si512(colours + i);
        for (int b = 0; b < 4; ++b)
            _mm_store_si128(reinterpret_cast<__m128i*>(&bytes[b][i]),
                            _mm512_maskz_cvtepi32_epi8(all, _mm512_maskz_srli_epi32(all, entries, 8 * b)));
    }
    Plane planes[4];
    for (int b = 0; b < 4; ++b)
        for (int q = 0; q < 4; ++q) planes[b].quarter[q] = _mm512_load_si512(&bytes[b][64 * q]);
    bool onealpha = true;
    for (int i = 1; i < 256; ++i) onealpha = onealpha && bytes[3][i] == bytes[3][0];
    if (onealpha) planes[3].quarter[0] = _mm512_set1_epi8(static_cast<char>(bytes[3][0]));
    const size_t done = onealpha ? permuteall<true>(pixels, count, planes, out)
                                 : permuteall<false>(pixels, count, planes, out);
    byloop(pixels + done, count - done, colours, out + done);
}

#endif

int fastestway() {
#ifdef XRGB_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        return XRGB_BY_VBMI;
    if (__builtin_cpu_supports("avx2")) return XRGB_BY_AVX2;
#endif
    return XRGB_BY_LOOP;
}

}  // namespace

int xrgbwaychosen(void) {
    static const int chosen = fastestway();
    return chosen;
}

// A processor with a faster way has the slower ones too.
bool xrgbwayavailable(int way) { return way >= XRGB_BY_LOOP && way <= xrgbwaychosen(); }

void indexedtoxrgbway(int way, const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out) {
#ifdef XRGB_X86
    if (way == XRGB_BY_VBMI) return byvbmi(pixels, count, colours, out);
    if (way == XRGB_BY_AVX2) return byavx2(pixels, count, colours, out);
#endif
    (void)way;
    byloop(pixels, count, colours, out);
}

void indexedtoxrgb(const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out) {
    indexedtoxrgbway(xrgbwaychosen(), pixels, count, colours, out);
}

}  // namespace qvg::platform
