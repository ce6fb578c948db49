#pragma once
// What the files of the SDL window share: the window, its renderer and
// texture, and the picture's place in it. Not for use outside platform/pc.
#include <SDL.h>
#include <cstdint>

namespace qvg::platform {

namespace windowsdl {

constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
constexpr int PIXELS = WIDTH * HEIGHT;

extern SDL_Window* window;
extern SDL_Renderer* renderer;
extern SDL_Texture* texture;

int pictureheight();   // 200, or 240 in the 4:3 shape
SDL_Rect picturerect();  // where the picture goes in the window's output

// The presenting side (windowpresent.cpp).
bool hasframe();        // a frame was uploaded since the window opened
void renderframe();     // the uploaded frame again, with its borders
void forgetframe();     // the window closed: nothing uploaded, no period shown

// Keys (windowkeys.cpp) and the mouse (windowmouse.cpp) from their events.
void keyevent(const SDL_KeyboardEvent& key);
void mouseevent(const SDL_Event& event);
void togglefullscreen();

}  // namespace windowsdl

}  // namespace qvg::platform
