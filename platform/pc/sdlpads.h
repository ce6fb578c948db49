#pragma once
// The pads through SDL2's game controllers, whose mapping database names a
// common pad's buttons and axes (SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE add mappings). Not for use outside platform/pc.
#include <SDL.h>

namespace qvg::platform {

// A game-controller event, from whoever takes the events (the window, or
// padlook without one); others are passed over.
void sdlpadevent(const SDL_Event& event);

}  // namespace qvg::platform
