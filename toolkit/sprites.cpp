// Sprite files: a palette and up to 199 sprites, loaded into a SpriteTable.
#include "formats/spritefile.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/library.h"
#include "toolkit/spritesource.h"

std::uint16_t spriteinuse[SPRITE_SLOTS] = {};
std::int16_t spritecount = 0;
static_assert(SPRITE_SLOTS == SPRITE_FILE_RECORDS + 1, "slot 0 is never used");

namespace {

bool validsize(int width, int height) {
    return width >= 1 && width <= BLOCK_MAX_WIDTH && height >= 1 && height <= BLOCK_MAX_HEIGHT;
}

}  // namespace

bool loadspritesfrom(SpriteSource& source, std::uint8_t* palette, Block** table) {
    std::uint8_t lead[SPRITE_PALETTE_AT];
    if (sourceread(source, lead, sizeof lead) < sizeof lead || !spritemagicmatches(lead + SPRITE_MAGIC_AT)) return false;

    // Colour values missing at the end of a short file read as 0.
    std::uint8_t colours[PALETTE_BYTES] = {};
    sourceread(source, colours, sizeof colours);
    for (int i = 0; i < 256; ++i)
        putrgb(static_cast<std::int16_t>(i), colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2], palette);
    setdacrange(0, 255, palette);

    sourceword(source);  // the file's own count is not trusted
    spritecount = SPRITE_SLOTS - 1;
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        spriteinuse[slot] = sourceword(source);
        if (spriteinuse[slot] != SPRITE_IN_USE) continue;
        int width = sourceword(source);
        int height = sourceword(source);
        if (!validsize(width, height)) {
            // No block can hold these pixels: the slot stays empty and its
            // pixels are stepped over, so the slots after it stay in step.
            spriteinuse[slot] = 0;
            sourceskip(source, static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
            continue;
        }
        Block* block = newblock(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1));
        table[slot] = block;
        sourceread(source, block + BLOCK_HEADER_BYTES, static_cast<std::uint32_t>(width * height));
    }
    return true;
}

int loadspritefile(std::uint8_t* palette, const char* filename, Block** table) {
    if (filename && getlibfile()) {
        // Out of the library: ends the program when the member cannot be had.
        openlibmember(filename);
        SpriteSource member = spritesource(libstream, libmemberlength);
        loadspritesfrom(member, palette, table);
        closelibstream();
        return 0;
    }
    FileHandle handle = NOFILE;
    if (!filename || fileopen(filename, OpenMode::read, handle) != DOS_OK) return 0;
    SpriteSource source = spritesource(handle);
    loadspritesfrom(source, palette, table);
    fileclose(handle);
    return 0;
}

void releasesprites(Block** table) {
    for (int slot = 1; slot <= spritecount && slot < SPRITE_SLOTS; ++slot) {
        if (spriteinuse[slot] == 1) {
            releaseblock(table[slot]);
            spriteinuse[slot] = 0;
        }
        table[slot] = nullptr;
    }
}
