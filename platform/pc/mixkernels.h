#pragma once
// The mixer's inner loops in the fastest way the processor has (AVX-512BW,
// AVX2, or plain code that compilers vectorise for the baseline); every way
// gives the same numbers.
#include <cstdint>

namespace qvg::platform {

enum { MIX_BY_PLAIN, MIX_BY_AVX2, MIX_BY_AVX512, MIX_WAYS };

struct MixKernels {
    // sums[n] += (data[n] - 128) * 256 for n below count.
    void (*add)(std::int32_t* sums, const std::uint8_t* data, std::uint32_t count);
    // out[n] = sums[n] clipped to -32768..32767.
    void (*clip)(std::int16_t* out, const std::int32_t* sums, std::uint32_t count);
};

// The way in use: the fastest available unless a test or benchmark chose.
extern const MixKernels* mixkernels;
bool mixwayavailable(int way);  // the plain one always
int mixwayfastest();
void usemixway(int way);

}  // namespace qvg::platform
