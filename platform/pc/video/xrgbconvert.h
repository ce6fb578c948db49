#pragma once
// Indexed pixels to 32-bit ones through a 256-entry table, the fastest way
// the processor has: AVX-512 VBMI byte permutes over the table's byte planes,
// AVX2 gathers, or a plain loop. Every way gives the same pixels.
#include "qvg/platform/capi.h"

namespace qvg::platform {

enum { XRGB_BY_LOOP, XRGB_BY_AVX2, XRGB_BY_VBMI, XRGB_WAYS };

// count indexed pixels to 32-bit ones through colours.
void indexedtoxrgb(const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out);

// Whether this processor (and this build) has a way; the loop it always has.
bool xrgbwayavailable(int way);
// The way indexedtoxrgb takes here: the fastest available.
int xrgbwaychosen(void);
// The conversion by one way, which must be available (tests and benchmarks
// compare them).
void indexedtoxrgbway(int way, const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out);

}  // namespace qvg::platform
