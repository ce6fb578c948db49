// The window's events: closing, exposing and resizing, keys, the mouse and
// the pads.
#include "platform/pc/closerequest.h"
#include "platform/pc/keystate.h"
#include "platform/pc/sdlpads.h"
#include "platform/pc/window.h"
#include "platform/pc/windowsdl.h"

using namespace windowsdl;

namespace {

void windowevent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            qvg::platform::closerequested();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (hasframe()) renderframe();  // the frame last shown, never a newer drawing
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:  // its key releases go elsewhere
            keystatereleaseall();
            break;
        default:
            break;
    }
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:  // from the system, not the last window's close (see openwindow)
            qvg::platform::closerequested();
            break;
        case SDL_WINDOWEVENT:
            windowevent(event.window);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            keyevent(event.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            mouseevent(event);
            break;
        default:
            qvg::platform::sdlpadevent(event);
            break;
    }
}

}  // namespace

void windowpoll(void) {
    if (!window) return;
    SDL_Event event;
    while (window && SDL_PollEvent(&event)) handle(event);
}

// With no window this returns at once, so a loop around it does not sleep.
void windowwait(void) {
    if (!window) return;
    SDL_Event event;
    // Sleeps until one event comes and handles it; windowpoll then drains those queued behind it.
    if (SDL_WaitEvent(&event)) handle(event);
    windowpoll();
}
