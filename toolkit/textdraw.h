#pragma once
// The text output onto a surface of the caller's own, under drawchar: the
// toolkit's surface, text state, clip rectangle and drawcolor stay untouched,
// so that a caller may draw text into pictures of its own (from any thread).
#include <cstdint>

#include "qvg/formats/fontimage.h"

namespace qvg::toolkit {

// drawchar in pixel mode with transparency 0 onto surface (SCREEN_WIDTH x
// SCREEN_HEIGHT bytes, all of it the clip rectangle): the set pixels of the
// glyph of code at (x, y) in fore, the others untouched; font null is the ROM
// set. Returns the advance, as drawchar does.
std::int16_t drawcharonto(std::uint8_t* surface, std::int16_t code, std::int16_t x, std::int16_t y,
                          const FontImage* font, std::uint8_t fore);

}  // namespace qvg::toolkit
