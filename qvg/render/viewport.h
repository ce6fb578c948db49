#pragma once
// The part of a picture the 320 x 200 screen shows in `qvg view`, and how
// keys move it. A picture smaller than the screen is centred; a larger one is
// panned.
#include <cstdint>

#include "qvg/render/render.h"

struct Viewport {
    int x = 0;  // the picture pixel shown at the screen's top-left corner
    int y = 0;
};

// Fills the 320 x 200 screen from the picture at the viewport, colour 0
// where the picture does not reach.
void drawviewport(const Picture& picture, const Viewport& view, std::uint8_t* screen);

enum class ViewMove { none, left, right, up, down, pageleft, pageright, pageup, pagedown, home, end };
// Moves the viewport, never past the picture's edges.
void moveviewport(const Picture& picture, Viewport& view, ViewMove move);
