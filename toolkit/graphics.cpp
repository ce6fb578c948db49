// The drawing state, the mode switches, pixels, the palette and the retrace wait.
#include "toolkit/graphics.h"

#include <cstring>

#include "platform/pc/clock.h"
#include "platform/pc/video.h"
#include "platform/pc/window.h"
#include "toolkit/textstate.h"

std::uint8_t* screenbase = nullptr;
std::uint8_t drawcolor = 0;
std::int16_t clipleft = 0;
std::int16_t cliptop = 0;
std::int16_t clipright = 0;
std::int16_t clipbottom = 0;

void graphicsmode() {
    screenbase = videomemory();
    videosetmode(VIDEO_MODE_GRAPHICS);
    clipleft = 0;
    cliptop = 0;
    clipright = SCREEN_WIDTH - 1;
    clipbottom = SCREEN_HEIGHT - 1;
    texttrans = 2;
    textfore = 1;
    textback = 0;
    textgrid = 0;
}

// Only the mode changes: screenbase and the clip rectangle keep their values until the next
// graphicsmode.
void textmode() { videosetmode(VIDEO_MODE_TEXT); }

// One run of 64,000 bytes: the C library's memset is at the limit there.
void clearscreen(std::int16_t colour) { std::memset(screenbase, colour & 0xFF, SCREEN_BYTES); }

// Only the low byte is kept, so 256 selects colour 0 and -1 colour 255.
void setdrawcolor(std::int16_t colour) { drawcolor = static_cast<std::uint8_t>(colour); }

// Each edge is limited only on its outer side: (-5, 10, 400, 50) becomes (0, 10, 319, 50). A left
// of 330 stays 330, beyond any right edge, and the clip is then empty: plot draws nothing.
void setclip(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom) {
    clipleft = left < 0 ? 0 : left;
    cliptop = top < 0 ? 0 : top;
    clipright = right > SCREEN_WIDTH - 1 ? SCREEN_WIDTH - 1 : right;
    clipbottom = bottom > SCREEN_HEIGHT - 1 ? SCREEN_HEIGHT - 1 : bottom;
}

void plot(std::int16_t x, std::int16_t y) {
    if (x >= clipleft && x <= clipright && y >= cliptop && y <= clipbottom) screenbase[y * SCREEN_WIDTH + x] = drawcolor;
}

// The unclipped pair address the surface as the far pointer does: the offset
// wraps within the 64 KB segment, so no point can reach outside video memory.
void plotfast(std::int16_t x, std::int16_t y) {
    // For example (0, 205) gives 65,600, which wraps to 64: the pixel at x 64 of the top row.
    screenbase[static_cast<std::uint16_t>(y * SCREEN_WIDTH + x)] = drawcolor;
}

// Wraps as plotfast does and ignores the clip rectangle, so it reads back what plotfast wrote at
// the same point.
std::uint16_t readpixel(std::int16_t x, std::int16_t y) {
    return screenbase[static_cast<std::uint16_t>(y * SCREEN_WIDTH + x)];
}

void putrgb(std::int16_t index, std::int16_t red, std::int16_t green, std::int16_t blue, std::uint8_t* palette) {
    auto channel = [](std::int16_t v) { return static_cast<std::uint8_t>(v > 63 ? 63 : v); };
    // The index is cut to 8 bits before the multiplication, which keeps the offset within 0..765:
    // index 257 writes entry 1, bytes 3 to 5.
    std::size_t at = static_cast<std::size_t>(static_cast<std::uint8_t>(index)) * 3;
    palette[at] = channel(red);
    palette[at + 1] = channel(green);
    palette[at + 2] = channel(blue);
}

void setdacrange(std::int16_t first, std::int16_t last, const std::uint8_t* table) {
    // Both ends are inclusive, hence the + 1: 0 to 255 is 256 registers. The table starts with the
    // colour of register first, not of register 0.
    videosetdacblock(first, last - first + 1, table);
}

void getdacrange(std::int16_t first, std::int16_t last, std::uint8_t* table) {
    videogetdacblock(first, last - first + 1, table);
}

void waitretrace() { videowaitretrace(); }

void showscreen() {
    windowframes();
    windowshow(SHOW_NEXT_FRAME);
}

uint32_t retracecount() { return clockretraces(); }
// Counts from midnight, so a difference taken across midnight is no measure of elapsed time;
// elapsedms counts from the program's start.
uint32_t biosticks() { return clockbiosticks(); }
uint32_t elapsedms() { return clockms(); }

// Must come before graphicsmode to matter, as that call decides whether a window opens.
void setdisplaydefault(int window) { windowsetdefault(window); }
void setwindowtitle(const char* title) { windowsettitle(title); }
void setwindowscale(int scale) { windowsetscale(scale); }
void setfullscreen(int on) { windowsetfullscreen(on); }
void setwindowresizable(int on) { windowsetresizable(on); }
