// The mouse over the window, in screen coordinates whatever the window's size.
#include <algorithm>

#include "platform/pc/mouse/mousebuttons.h"
#include "platform/pc/window/window.h"
#include "platform/pc/window/windowsdl.h"

namespace qvg::platform {

using namespace windowsdl;

namespace {

std::int16_t mousex = WIDTH / 2;  // where a mouse driver's reset puts it
std::int16_t mousey = HEIGHT / 2;

// A point in the window's coordinates as a point of the screen, held at its
// edges when it is in the black borders.
void screenpoint(int wx, int wy, std::int16_t* x, std::int16_t* y) {
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const SDL_Rect r = picturerect();
    const long px = static_cast<long>(wx) * ow / std::max(ww, 1) - r.x;
    const long py = static_cast<long>(wy) * oh / std::max(wh, 1) - r.y;
    *x = static_cast<std::int16_t>(std::clamp(px * WIDTH / r.w, 0L, static_cast<long>(WIDTH - 1)));
    *y = static_cast<std::int16_t>(std::clamp(py * HEIGHT / r.h, 0L, static_cast<long>(HEIGHT - 1)));
}

// The driver's number of an SDL button: 0 left, 1 right, 2 middle.
int driverbutton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

namespace windowsdl {

void mouseevent(const SDL_Event& event) {
    if (event.type == SDL_MOUSEWHEEL) {
        const int steps = event.wheel.y;
        mousewheelevent(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps);
        return;
    }
    std::int16_t x = 0, y = 0;
    screenpoint(event.button.x, event.button.y, &x, &y);
    mousebuttonevent(driverbutton(event.button.button), event.type == SDL_MOUSEBUTTONDOWN, x, y);
}

}  // namespace windowsdl

void windowmouse(int16_t* x, int16_t* y, int16_t* buttons) {
    *buttons = 0;
    if (window) {
        windowpoll();
        int mx = 0, my = 0;
        const Uint32 state = SDL_GetMouseState(&mx, &my);
        screenpoint(mx, my, &mousex, &mousey);
        *buttons = static_cast<std::int16_t>((state & SDL_BUTTON_LMASK ? 1 : 0) | (state & SDL_BUTTON_RMASK ? 2 : 0) |
                                             (state & SDL_BUTTON_MMASK ? 4 : 0));
    }
    *x = mousex;
    *y = mousey;
}

}  // namespace qvg::platform
