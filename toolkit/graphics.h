#pragma once
// The 320 x 200, 256-colour screen surface, its drawing state, pixels, lines,
// rectangles, buttons and the palette. Plain functions over one global state.
#include <cstdint>

#include "formats/image.h"

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 200;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

// The drawing state, all zero at program start.
extern std::uint8_t* screenbase;  // first byte of the surface; set by graphicsmode
extern std::uint8_t drawcolor;
extern std::int16_t clipleft;  // clip rectangle, all four edges inclusive
extern std::int16_t cliptop;
extern std::int16_t clipright;
extern std::int16_t clipbottom;

void graphicsmode();
void textmode();  // back to text mode 3; ends graphics on the host
void clearscreen(std::int16_t colour);
void setdrawcolor(std::int16_t colour);
void setclip(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom);
void plot(std::int16_t x, std::int16_t y);
// No tests: the offset y * 320 + x wraps within the 64 KB video segment, as
// the far pointer's does, so a point off the surface stays in video memory.
void plotfast(std::int16_t x, std::int16_t y);
std::uint16_t readpixel(std::int16_t x, std::int16_t y);
void drawline(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void fillrect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void drawbutton(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void putrgb(std::int16_t index, std::int16_t red, std::int16_t green, std::int16_t blue, Palette& palette);
// DAC registers first..last from or to the start of table (3 bytes each).
void setdacrange(std::int16_t first, std::int16_t last, const std::uint8_t* table);
void getdacrange(std::int16_t first, std::int16_t last, std::uint8_t* table);
// Returns just after a vertical retrace ends (the current one, if in one).
void waitretrace();

// Writes the surface as an indexed PNG in the DAC's colours, 6-bit values
// scaled to 8 bits (63 becomes 255). The file appears whole or not at all.
// False when it cannot be written, or before graphicsmode.
bool savescreen(const char* filename);
