/*
 * Keeps a copy of a frame's pixels and DAC to compare the current ones against.
 */
#include "platform/pc/window/shownframe.h"

#include <cstring>

#include "platform/pc/video/video.h"

namespace qvg::platform {

namespace {

constexpr int PIXELS = 320 * 200;

bool kept = false;
std::uint8_t shownpixels[PIXELS];
std::uint8_t showndac[DAC_REGISTERS * 3];

}  // namespace

int shownframeunchanged(void) {
    // With nothing kept, even a blank screen counts as changed.
    if (!kept) return 0;
    std::uint8_t dac[DAC_REGISTERS * 3];
    videogetdacblock(0, DAC_REGISTERS, dac);
    return std::memcmp(videomemory(), shownpixels, PIXELS) == 0 && std::memcmp(dac, showndac, sizeof dac) == 0;
}

// dac must hold 768 bytes; the caller gets the same colours that are remembered.
void shownframekeep(uint8_t* dac) {
    videogetdacblock(0, DAC_REGISTERS, dac);
    std::memcpy(shownpixels, videomemory(), PIXELS);
    std::memcpy(showndac, dac, sizeof showndac);
    kept = true;
}

int shownframehas(void) { return kept; }

void shownframeforget(void) { kept = false; }

}  // namespace qvg::platform
