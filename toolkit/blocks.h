#pragma once
// Blocks (screen images with their size in front) and sprite files.
//
// Order matters: loadspritefile stores the file's palette in the caller's
// Palette and sends it to the DAC at once, so everything on the screen takes
// the new colours, and the last file loaded sets them. graphicsmode (see
// graphics.h) puts the default colours back: load sprite files after it, or
// call setdacrange(0, 255, palette) after it. newblock before graphicsmode
// captures pixels of 0.
#include "formats/image.h"
#include "platform/capi.h"
#include "toolkit/savestatus.h"

// A Block is its bytes: width (LE16), height (LE16), then the pixels. A Block*
// points at the first byte of one heap allocation made by newblock or
// loadblock (a block file, loose or out of the library).
typedef uint8_t Block;

// The caller's sprite table: one Block pointer per slot. Slot 0 is never used;
// files fill 1..199. Functions take its first element.
QVG_CONSTANT(int, SPRITE_SLOTS, 200);

// drawblockflipped's flip: mirrored left to right, top to bottom, or both.
QVG_CONSTANT(int, FLIP_H, 1);
QVG_CONSTANT(int, FLIP_V, 2);
#ifdef __cplusplus
#include <array>
using SpriteTable = std::array<Block*, SPRITE_SLOTS>;
#else
typedef Block* SpriteTable[SPRITE_SLOTS];
#endif

QVG_BEGIN_C

// In-use flags of the one sprite set loaded last (1 = in use), and the number
// of slots releasesprites walks (199 after the first load that passes the magic).
extern uint16_t spriteinuse[SPRITE_SLOTS];
extern int16_t spritecount;

// The surface's pixels in the rectangle of two corners, clamped to the screen.
// Before graphicsmode the pixels are 0. Ends the program (text mode, three
// lines, exit status 1) when the memory still free is too small.
Block* newblock(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
// Mode 0 opaque, 1 with colour 0 transparent, any other draws nothing. Only
// the pixels inside the clip rectangle (setclip) are drawn.
void drawblock(int16_t x, int16_t y, const Block* block, int16_t mode);
// As drawblock, mirrored: flip FLIP_H swaps left and right, FLIP_V top and
// bottom, both (FLIP_H | FLIP_V) turn it half round; 0 is drawblock. The
// block still covers the same rectangle of the surface, clipped the same way.
void drawblockflipped(int16_t x, int16_t y, const Block* block, int16_t mode, int flip);
// The block stretched or shrunk to w x h pixels at (x, y), each pixel the
// block's pixel nearest its centre (pixel i of w takes block column
// (2i + 1) * width / 2w, rows alike); mode and clipping as drawblock's. A w or
// h of 0 or less draws nothing.
void drawblockscaled(int16_t x, int16_t y, int16_t w, int16_t h, const Block* block, int16_t mode);
void releaseblock(Block* block);
uint16_t blockwidth(const Block* block);
uint16_t blockheight(const Block* block);

// palette points at PALETTE_BYTES bytes, table at SPRITE_SLOTS block pointers.
// 1 when the file was loaded, 0 when nothing was: a file that cannot be opened
// or lacks the magic loads nothing and changes nothing (loaderrorcode tells
// which). With a library set (toolkit/library.h) the file is its member of
// that name, and a member that cannot be had ends the program, or in
// LOAD_RETURNS mode gives 0. Sprites whose size no block can have (width not
// 1..320 or height not 1..200) are skipped: their slot reads as empty (flag 0).
// The file's palette is stored in palette and sent to the DAC at once.
int loadspritefile(uint8_t* palette, const char* filename, Block** table);
void releasesprites(Block** table);

// A block file (4-byte size, then the pixels, as TILESNAP writes it) as a new
// block, freed with releaseblock; with a library set, its member of that name,
// as loadspritefile reads one. Null when nothing was loaded: a loose file that
// cannot be opened (LOAD_NO_FILE), data that is no block of 1..320 x 1..200
// pixels or holds more bytes than its pixels (LOAD_NOT_BLOCK), or fewer
// (LOAD_CUT_SHORT); a member that cannot be had ends the program, or in
// LOAD_RETURNS mode gives null. loaderrorcode and loaderror tell why.
Block* loadblock(const char* name);

// Writes palette and the slots of table whose flag is 1 as a sprite file that
// loadspritefile reads back identically (colour values above 63 are stored as
// 63). The file appears whole or not at all. False when it cannot be written;
// saveerror tells why (see savestatus.h).
bool savespritefile(const char* filename, const uint8_t* palette, Block* const* table);

QVG_END_C

#ifdef __cplusplus
inline int loadspritefile(Palette& palette, const char* filename, SpriteTable& table) {
    return loadspritefile(palette.data(), filename, table.data());
}
inline void releasesprites(SpriteTable& table) { releasesprites(table.data()); }
inline bool savespritefile(const char* filename, const Palette& palette, const SpriteTable& table) {
    return savespritefile(filename, palette.data(), table.data());
}
#endif
