#pragma once
// Blocks (screen images with their size in front) and sprite files.
#include <array>
#include <cstddef>
#include <cstdint>

#include "formats/image.h"

// A Block is its bytes: width (LE16), height (LE16), then the pixels. A Block*
// points at the first byte of one heap allocation made by newblock.
using Block = std::uint8_t;

constexpr int SPRITE_SLOTS = 200;  // slot 0 is never used; files fill 1..199
using SpriteTable = std::array<Block*, SPRITE_SLOTS>;

// In-use flags of the one sprite set loaded last (1 = in use), and the number
// of slots releasesprites walks (199 after the first load that passes the magic).
extern std::uint16_t spriteinuse[SPRITE_SLOTS];
extern std::int16_t spritecount;

// The surface's pixels in the rectangle of two corners, clamped to the screen.
// Before graphicsmode the pixels are 0. Ends the program (text mode, three
// lines, exit status 1) when the memory still free is too small.
Block* newblock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
// Mode 0 opaque, 1 with colour 0 transparent, any other draws nothing.
void drawblock(std::int16_t x, std::int16_t y, const Block* block, std::int16_t mode);
void releaseblock(Block* block);
std::uint16_t blockwidth(const Block* block);
std::uint16_t blockheight(const Block* block);

// The sprite file's magic, compared without regard to the case of ASCII letters.
constexpr char SPRITE_MAGIC[] = " Sprite File ";
constexpr std::size_t SPRITE_MAGIC_LENGTH = 13;

// Always 0. A file that cannot be opened or lacks the magic loads nothing and
// changes nothing. Sprites whose size no block can have (width not 1..320 or
// height not 1..200) are skipped: their slot reads as empty (flag 0).
int loadspritefile(Palette& palette, const char* filename, SpriteTable& table);
void releasesprites(SpriteTable& table);

// Writes palette and the slots of table whose flag is 1 as a sprite file that
// loadspritefile reads back identically (colour values above 63 are stored as
// 63). The file appears whole or not at all. False when it cannot be written.
bool savespritefile(const char* filename, const Palette& palette, const SpriteTable& table);
