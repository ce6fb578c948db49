/*
 * Copies the part of a picture that the viewport selects to the screen row by row, and changes the
 * viewport by one move at a time. The mover clamps the position to the picture, and the drawing
 * relies on that: it uses x and y as offsets into the pixels without checking them.
 */
#include "qvg/render/viewport.h"

#include <algorithm>
#include <cstring>

#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;

namespace {

constexpr int STEP = 16;

// The furthest the viewport may go along one side: none when the picture fits.
int limit(int picturesize, int screensize) { return std::max(0, picturesize - screensize); }

}  // namespace

void drawviewport(const Picture& picture, const Viewport& view, std::uint8_t* screen) {
    std::memset(screen, 0, SCREEN_BYTES);
    // A picture narrower or shorter than the screen is centred along that side.
    const int left = picture.width < SCREEN_WIDTH ? (SCREEN_WIDTH - picture.width) / 2 : 0;
    const int top = picture.height < SCREEN_HEIGHT ? (SCREEN_HEIGHT - picture.height) / 2 : 0;
    // A picture 100 wide gives left 110 and columns min(210, 100) = 100; one 400 wide at x 80
    // gives min(320, 320) = 320.
    const int columns = std::min(SCREEN_WIDTH - left, picture.width - view.x);
    for (int row = 0; row + top < SCREEN_HEIGHT && view.y + row < picture.height; ++row) {
        const std::uint8_t* source = picture.pixels.data() + static_cast<std::size_t>(view.y + row) * picture.width;
        if (columns > 0) std::memcpy(screen + (top + row) * SCREEN_WIDTH + left, source + view.x, columns);
    }
}

void moveviewport(const Picture& picture, Viewport& view, ViewMove move) {
    const int maxx = limit(picture.width, SCREEN_WIDTH), maxy = limit(picture.height, SCREEN_HEIGHT);
    switch (move) {
        case ViewMove::left: view.x -= STEP; break;
        case ViewMove::right: view.x += STEP; break;
        case ViewMove::up: view.y -= STEP; break;
        case ViewMove::down: view.y += STEP; break;
        case ViewMove::pageleft: view.x -= SCREEN_WIDTH; break;
        case ViewMove::pageright: view.x += SCREEN_WIDTH; break;
        case ViewMove::pageup: view.y -= SCREEN_HEIGHT; break;
        case ViewMove::pagedown: view.y += SCREEN_HEIGHT; break;
        case ViewMove::home: view = {}; break;
        case ViewMove::end: view = {maxx, maxy}; break;
        case ViewMove::none: break;
    }
    // The steps above may overshoot: a picture 400 wide has maxx 80, so a page right from 0 gives
    // 320 and ends at 80.
    view.x = std::clamp(view.x, 0, maxx);
    view.y = std::clamp(view.y, 0, maxy);
}
