#pragma once
// Where the sprite loader's bytes come from: an open file from its current
// position on, never more than a given number of bytes of it (unbounded for a
// loose file; a library member's recorded size for a member), or bytes held
// in memory.
#include <cstdint>
#include <limits>

#include "formats/image.h"
#include "platform/dos/dosfile.h"
#include "toolkit/blocks.h"

struct SpriteSource {
    FileHandle handle = NOFILE;
    const std::uint8_t* memory = nullptr;  // read from here instead of handle when set
    std::uint64_t left = std::numeric_limits<std::uint64_t>::max();  // bytes it may still give
    std::uint32_t at = 0;       // next unread byte of buffer
    std::uint32_t filled = 0;   // bytes held in buffer
    bool failed = false;        // a read of the file failed (not its end)
    std::uint8_t buffer[4096];
};

SpriteSource spritesource(FileHandle handle, std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());
// The length bytes at bytes, which must outlive the source.
SpriteSource spritesourcebytes(const std::uint8_t* bytes, std::uint64_t length);

// Up to count bytes; fewer only at the end of the source. Returns the count read.
std::uint32_t sourceread(SpriteSource& source, void* out, std::uint32_t count);
// A little-endian word; 0xFFFF (-1) when fewer than two bytes are left.
std::uint16_t sourceword(SpriteSource& source);
// Steps over count bytes (or to the end of the source).
void sourceskip(SpriteSource& source, std::uint64_t count);

// The loader after the open: leading word, magic, palette, 199 slot records.
// Returns false, with nothing changed, when the magic does not match; also
// when the memory runs out in LOAD_RETURNS mode (the palette and the DAC are
// then set, the sprites made before are freed again).
// palette points at PALETTE_BYTES bytes, table at SPRITE_SLOTS block pointers.
bool loadspritesfrom(SpriteSource& source, std::uint8_t* palette, Block** table);
