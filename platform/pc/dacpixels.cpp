#include "platform/pc/dacpixels.h"

void dactoxrgb(const uint8_t* table, uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = table + i * 3;
        colours[i] = 0xFF000000u | static_cast<uint32_t>(dac6to8(rgb[0])) << 16 |
                     static_cast<uint32_t>(dac6to8(rgb[1])) << 8 | dac6to8(rgb[2]);
    }
}

// Four independent lookups a step keep the load ports busy. GCC's vectoriser
// would turn them into spills through the stack, several times slower.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-vectorize")))
#endif
void indexedtoxrgb(const uint8_t* pixels, size_t count, const uint32_t* colours, uint32_t* out) {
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
