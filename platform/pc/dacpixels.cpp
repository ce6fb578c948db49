/*
 * Turns 256 three-byte palette entries, red first, into 32-bit pixels with the top byte fully set.
 */
#include "platform/pc/dacpixels.h"

void dactoxrgb(const uint8_t* table, uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = table + i * 3;
        colours[i] = 0xFF000000u | static_cast<uint32_t>(dac6to8(rgb[0])) << 16 |
                     static_cast<uint32_t>(dac6to8(rgb[1])) << 8 | dac6to8(rgb[2]);
    }
}
