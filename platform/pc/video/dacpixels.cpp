/*
 * Widens DAC registers into 32-bit table entries and swaps red with blue in place.
 */
#include "platform/pc/video/dacpixels.h"

namespace qvg::platform {

void dactoxrgb(const uint8_t* table, uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint8_t* rgb = table + i * 3;
        colours[i] = 0xFF000000u | static_cast<uint32_t>(dac6to8(rgb[0])) << 16 |
                     static_cast<uint32_t>(dac6to8(rgb[1])) << 8 | dac6to8(rgb[2]);
    }
}

void xrgbtoxbgr(uint32_t* colours) {
    for (int i = 0; i < 256; ++i) {
        const uint32_t c = colours[i];
        // 0xFF112233 becomes 0xFF332211: alpha and green stay, so a second call undoes the first.
        colours[i] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
    }
}

}  // namespace qvg::platform
