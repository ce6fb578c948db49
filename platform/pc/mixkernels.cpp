/*
 * Adds unsigned 8-bit samples into 32-bit sums and narrows the sums to clipped 16-bit output, in a
 * plain, a 256-bit and a 512-bit version. Each version is a pair of functions in a constant table,
 * reached through the pointer mixkernels, which starts at the fastest pair the processor reports
 * and which usemixway can change. The vector loops take 16 values at a time and leave the last 0
 * to 15 to the plain pair.
 */
#include "platform/pc/mixkernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MIX_X86 1
#endif

namespace qvg::platform {
namespace {

// Byte 0 adds -32768, 128 adds 0 and 255 adds 32512; the 32-bit sums leave room for several
// samples to pile up before the clip.
void plainadd(std::int32_t* sums, const std::uint8_t* data, std::uint32_t count) {
    for (std::uint32_t n = 0; n < count; ++n) sums[n] += (data[n] - 128) * 256;
}

void plainclip(std::int16_t* out, const std::int32_t* sums, std::uint32_t count) {
    for (std::uint32_t n = 0; n < count; ++n) out[n] = static_cast<std::int16_t>(std::clamp(sums[n], -32768, 32767));
}

constexpr MixKernels PLAIN = {plainadd, plainclip};

#ifdef MIX_X86

// A sample byte with its top bit flipped is value - 128 as a signed byte.
#define AVX2 __attribute__((target("avx2")))

AVX2 void avx2add(std::int32_t* sums, const std::uint8_t* data, std::uint32_t count) {
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    std::uint32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n)), flip);
        auto* at = reinterpret_cast<__m256i*>(sums + n);
        // Widening with the sign and shifting by 8 multiplies by 256: byte 0x90 flips to 0x10,
        // which is 16, and becomes 4096.
        const __m256i low = _mm256_slli_epi32(_mm256_cvtepi8_epi32(bytes), 8);
        // The widening reads only the low eight bytes, so the upper eight are shifted down first.
        const __m256i high = _mm256_slli_epi32(_mm256_cvtepi8_epi32(_mm_srli_si128(bytes, 8)), 8);
        _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), low));
        _mm256_storeu_si256(at + 1, _mm256_add_epi32(_mm256_loadu_si256(at + 1), high));
    }
    plainadd(sums + n, data + n, count - n);
}

// The saturating pack clips; it packs within 128-bit lanes, so the quarters
// are put back in order.
AVX2 void avx2clip(std::int16_t* out, const std::int32_t* sums, std::uint32_t count) {
    std::uint32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + n));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + n + 8));
        // The pack yields a0-3, b0-3, a4-7, b4-7; 0xD8 picks quarters 0, 2, 1, 3, giving a0-7 and
        // then b0-7.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8));
    }
    plainclip(out + n, sums + n, count - n);
}

constexpr MixKernels AVX2_WAY = {avx2add, avx2clip};

// The attribute allows these instructions in one function without raising the target of the whole
// file, so such a function may run only on a processor that has them.
#define AVX512 __attribute__((target("avx2,avx512f,avx512bw")))

AVX512 void avx512add(std::int32_t* sums, const std::uint8_t* data, std::uint32_t count) {
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __mmask16 all = 0xFFFF;  // the zero-masked forms: GCC warns of the unmasked ones' undefined sources
    std::uint32_t n = 0;
    for (; n + 16 <= count; n += 16) {
        const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + n)), flip);
        const __m512i samples = _mm512_maskz_slli_epi32(all, _mm512_maskz_cvtepi8_epi32(all, bytes), 8);
        _mm512_storeu_si512(sums + n, _mm512_add_epi32(_mm512_loadu_si512(sums + n), samples));
    }
    plainadd(sums + n, data + n, count - n);
}

// The narrowing move with signed saturation keeps the order.
AVX512 void avx512clip(std::int16_t* out, const std::int32_t* sums, std::uint32_t count) {
    const __mmask16 all = 0xFFFF;  // the zero-masked form: GCC warns of the unmasked one's undefined source
    std::uint32_t n = 0;
    for (; n + 16 <= count; n += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + n), _mm512_maskz_cvtsepi32_epi16(all, _mm512_loadu_si512(sums + n)));
    plainclip(out + n, sums + n, count - n);
}

constexpr MixKernels AVX512_WAY = {avx512add, avx512clip};

#endif

int fastestway() {
#ifdef MIX_X86
    // This can run during static initialisation, through mixkernels below, so the feature data is
    // set up explicitly before it is asked for.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw")) return MIX_BY_AVX512;
    if (__builtin_cpu_supports("avx2")) return MIX_BY_AVX2;
#endif
    return MIX_BY_PLAIN;
}

const MixKernels& way(int chosen) {
#ifdef MIX_X86
    if (chosen == MIX_BY_AVX512) return AVX512_WAY;
    if (chosen == MIX_BY_AVX2) return AVX2_WAY;
#endif
    (void)chosen;
    return PLAIN;
}

}  // namespace

int mixwayfastest() {
    // Set at the first call, so the processor is asked once and the answer is ready whichever
    // initialiser needs it first.
    static const int fastest = fastestway();
    return fastest;
}

// A processor with a faster way has the slower ones too.
bool mixwayavailable(int chosen) { return chosen >= MIX_BY_PLAIN && chosen <= mixwayfastest(); }

// Null until this initialiser has run, so static initialisers in other files must not call through
// it.
const MixKernels* mixkernels = &way(mixwayfastest());

// A number out of range or beyond the processor selects the plain pair.
void usemixway(int chosen) { mixkernels = &way(mixwayavailable(chosen) ? chosen : MIX_BY_PLAIN); }

}  // namespace qvg::platform
