#pragma once
// The 320 x 200, 256-colour screen surface, its drawing state, pixels, lines,
// rectangles, buttons and the palette. Plain functions over one global state.
//
// Order matters: graphicsmode clears the surface, sets the DAC to the default
// 256 colours, the clip rectangle to the whole screen and the text settings
// texttrans, textfore, textback and textgrid to 2, 1, 0, 0 (drawcolor and the
// rest stay). Colours sent to the DAC before it are lost, those of a sprite
// file loaded before it included (see blocks.h): load sprite files after
// graphicsmode, or send their palette again with setdacrange(0, 255, palette)
// after it. A Palette is the program's own memory and never changes by itself;
// only setdacrange shows it.
#include "formats/image.h"
#include "platform/capi.h"
#include "toolkit/savestatus.h"

QVG_CONSTANT(int, SCREEN_WIDTH, 320);
QVG_CONSTANT(int, SCREEN_HEIGHT, 200);
QVG_CONSTANT(int, SCREEN_BYTES, SCREEN_WIDTH * SCREEN_HEIGHT);

QVG_BEGIN_C

// The drawing state, all zero at program start.
extern uint8_t* screenbase;  // first byte of the surface; set by graphicsmode
extern uint8_t drawcolor;
extern int16_t clipleft;  // clip rectangle, all four edges inclusive
extern int16_t cliptop;
extern int16_t clipright;
extern int16_t clipbottom;

void graphicsmode(void);
void textmode(void);  // back to text mode 3; ends graphics on the host
void clearscreen(int16_t colour);
void setdrawcolor(int16_t colour);
void setclip(int16_t left, int16_t top, int16_t right, int16_t bottom);
void plot(int16_t x, int16_t y);
// No tests: the offset y * 320 + x wraps within the 64 KB video segment, as
// the far pointer's does, so a point off the surface stays in video memory.
void plotfast(int16_t x, int16_t y);
uint16_t readpixel(int16_t x, int16_t y);
void drawline(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void drawrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void fillrect(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void drawbutton(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// palette points at PALETTE_BYTES bytes.
void putrgb(int16_t index, int16_t red, int16_t green, int16_t blue, uint8_t* palette);
// DAC registers first..last from or to the start of table (3 bytes each).
void setdacrange(int16_t first, int16_t last, const uint8_t* table);
void getdacrange(int16_t first, int16_t last, uint8_t* table);
// A palette file (768 bytes of red, green, blue, each 0..63) into palette:
// 1 when loaded, 0 with palette unchanged when not (the reasons and the
// library as loadblock in blocks.h has them, LOAD_NOT_PALETTE for data that is
// no palette). It is not sent to the DAC: setdacrange(0, 255, palette) does.
int loadpalette(const char* name, uint8_t* palette);
// The entry of palette, 1..255, nearest to the DAC values r, g, b (0..63) by
// squared distance; ties go to the lower index. Entry 0 is left out: it is
// transparent in blocks drawn in mode 1.
int nearestcolour(const uint8_t* palette, int r, int g, int b);
// Returns just after a vertical retrace ends (the current one, if in one).
void waitretrace(void);
// Retrace periods (1/70 s) begun since graphicsmode: a loop that sees it rise
// by more than one per waitretrace missed frames.
uint32_t retracecount(void);
// The BIOS tick count (interrupt 1Ah function 00h): 18.2065 ticks a second
// since midnight, local time.
uint32_t biosticks(void);
// Milliseconds since the program started.
uint32_t elapsedms(void);

// On the host, graphicsmode opens a window that shows the surface through the
// DAC (see platform/pc/window.h for the variables that choose it), and textmode
// and the program's end close it. Programs never flip: the window shows what
// the surface and the DAC hold at the frame boundaries a program marks:
// waitretrace, showscreen, textmode, the program's end, and the calls that
// wait for input (readkey while it waits, the waits of blinkcursor); at most
// one frame per retrace period (1/70 s). Once a program has called
// waitretrace or showscreen, the polls that do not wait (keywaiting,
// mousestate, keydown, the mouse counts) show no frame, so none shows a
// drawing half done; a program that never calls either (a menu on readkey)
// is shown at its polls as well. showscreen shows the surface now (waiting
// for the next period when a frame was already shown in this one).
void showscreen(void);
// Whether graphicsmode opens a window when QVG_DISPLAY does not say: 1 (the
// default) when a display is there, 0 never (for batch programs).
void setdisplaydefault(int window);
// The window, from the program; kept for the next window and applied to the
// open one. A user's QVG_SCALE and QVG_FULLSCREEN win over these.
void setwindowtitle(const char* title);  // NULL or "": the program's name
void setwindowscale(int scale);          // 1..16 times 320 x 200; 0 the largest that fits
void setfullscreen(int on);
void setwindowresizable(int on);         // 1 at start

// Writes the surface as an indexed PNG in the DAC's colours, 6-bit values
// scaled to 8 bits (63 becomes 255). The file appears whole or not at all.
// False when it cannot be written, or before graphicsmode; saveerror tells
// why (see savestatus.h).
bool savescreen(const char* filename);

QVG_END_C

#ifdef __cplusplus
inline void putrgb(int16_t index, int16_t red, int16_t green, int16_t blue, Palette& palette) {
    putrgb(index, red, green, blue, palette.data());
}
inline int loadpalette(const char* name, Palette& palette) { return loadpalette(name, palette.data()); }
inline int nearestcolour(const Palette& palette, int r, int g, int b) { return nearestcolour(palette.data(), r, g, b); }
#endif
