#pragma once
// Text output on the drawing surface: strings drawn glyph by glyph from the
// 8 x 8 ROM character set (font null) or from a FontImage, set pixels in
// textfore and clear pixels in textback as texttrans says:
//   0: set pixels only   1: clear pixels only   any other value: both.
// Positions are pixels, or in grid mode (textgrid 1) the 1-based cells of a
// 40 x 25 grid of 8 x 8 cells. Only what lies inside the clip rectangle is
// written, and drawcolor is left holding the colour of the last glyph pixel
// drawn (unchanged when none was).
#include "qvg/formats/fontimage.h"
#include "qvg/platform/capi.h"
#include "qvg/toolkit/textstate.h"

QVG_CONSTANT(int, TEXT_GRID_COLUMNS, 40);
QVG_CONSTANT(int, TEXT_GRID_ROWS, 25);
QVG_CONSTANT(int, TEXT_CELL, 8);

QVG_BEGIN_C

// Draws the string from (x, y); textx := x and texty := y first. In pixel mode
// each glyph advances textx by drawchar's result. In grid mode each byte takes
// the next cell of row y, with or without a font; with the ROM set textx stays
// x, with a font it steps by each glyph's width as in pixel mode. Bytes 128 to
// 255 draw nothing.
QVG_API void drawtext(int16_t x, int16_t y, const char* text, const FontImage* font QVG_DEFAULT(nullptr));

// Draws one glyph with its top-left corner at (x, y), or at the top-left pixel
// of cell (x, y) in grid mode (nothing outside the grid). Returns the advance:
// 8 with the ROM set; the glyph's width with a font, or 0 when the code lies
// outside 0..127 or the glyph would be read from outside the image.
QVG_API int16_t drawchar(int16_t code, int16_t x, int16_t y, const FontImage* font QVG_DEFAULT(nullptr));

// How far drawtext in pixel mode would move textx for the string.
QVG_API long textwidth(const char* text, const FontImage* font QVG_DEFAULT(nullptr));

QVG_API void textforecolor(int16_t colour);  // textfore := low byte
QVG_API void textbackcolor(int16_t colour);  // textback := low byte
QVG_API void texttransparency(int16_t mode);
QVG_API void textgridmode(int16_t mode);  // textgrid := 0 for 0, else 1
QVG_API void cursorrows(int16_t top, int16_t bottom);  // the bar's rows below texty
QVG_API void setcursorpolls(int16_t polls);  // keyboard polls per phase of blinkcursor

// Flashes a bar 8 pixels wide at (textx, texty) in drawcolor once: draws it,
// waits up to cursorpolls keyboard polls (at least one), puts the screen back
// exactly as it was, waits again. A waiting key ends each wait and is left
// for the caller.
QVG_API void blinkcursor(void);

QVG_END_C
