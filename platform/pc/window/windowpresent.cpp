// Presenting: the surface converted through the DAC into the streaming
// texture, scaled by whole numbers and letterboxed in black. When is the
// frame pacing's (framepacing.cpp).
#include "platform/pc/video/dacpixels.h"
#include "platform/pc/window/shownframe.h"
#include "platform/pc/video/video.h"
#include "platform/pc/window/window.h"
#include "platform/pc/window/windowhost.h"
#include "platform/pc/window/windowsdl.h"

namespace qvg::platform {

using namespace windowsdl;

namespace {

// The surface through the DAC into the texture.
void convert() {
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &target, &pitch) != 0) return;
    std::uint8_t dac[DAC_REGISTERS * 3];
    shownframekeep(dac);
    const std::uint8_t* pixels = videomemory();
    std::uint32_t colours[DAC_REGISTERS];
    dactoxrgb(dac, colours);
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    if (format == SDL_PIXELFORMAT_ABGR8888) xrgbtoxbgr(colours);
    if (pitch == WIDTH * 4) {
        indexedtoxrgb(pixels, PIXELS, colours, static_cast<std::uint32_t*>(target));
    } else {
        for (int y = 0; y < HEIGHT; ++y)
            indexedtoxrgb(pixels + y * WIDTH, WIDTH, colours,
                          reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(target) + y * pitch));
    }
    SDL_UnlockTexture(texture);
}

}  // namespace

namespace windowsdl {

bool hasframe() { return shownframehas(); }

void renderframe() {
    const SDL_Rect r = picturerect();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    if (r.x > 0 || r.y > 0 || r.w < w || r.h < h) {  // black borders around the picture
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderCopy(renderer, texture, nullptr, &r);
    SDL_RenderPresent(renderer);
}

void forgetframe() { windowforgetframes(); }

}  // namespace windowsdl

bool windowhostshows() { return window != nullptr; }

void windowhostpresent(bool changed) {
    if (changed) convert();
    renderframe();
}

}  // namespace qvg::platform
