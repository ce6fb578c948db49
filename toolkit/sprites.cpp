// Sprite files: a palette and up to 199 sprites, loaded into a SpriteTable.
#include <algorithm>
#include <string>

#include "formats/spritefile.h"
#include "toolkit/blockmemory.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/loadsource.h"
#include "toolkit/spritesource.h"

using qvg::toolkit::LoadSource;
using qvg::toolkit::closeloadsource;
using qvg::toolkit::openloadsource;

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
        std::uint32_t size = 0;
        Block* block = newblockornull(0, 0, static_cast<std::int16_t>(width - 1), static_cast<std::int16_t>(height - 1), size);
        if (!block) {
            // Ends the program, unless loads return: then this load's sprites go again.
            loadfailsformemory(NEWBLOCK_NO_MEMORY, size);
            std::fill(spriteinuse + slot, spriteinuse + SPRITE_SLOTS, 0);
            for (int made = 1; made < slot; ++made) {
                if (spriteinuse[made] != SPRITE_IN_USE) continue;
                releaseblock(table[made]);
                table[made] = nullptr;
                spriteinuse[made] = 0;
            }
            return false;
        }
        table[slot] = block;
        sourceread(source, block + BLOCK_HEADER_BYTES, static_cast<std::uint32_t>(width * height));
    }
    return true;
}

int loadspritefile(std::uint8_t* palette, const char* filename, Block** table) {
    // Out of the library when one is set: a member that cannot be had ends
    // the program, unless loads return.
    LoadSource source;
    if (openloadsource(filename, "sprite", source) != LOAD_OK) return 0;
    const bool loaded = loadspritesfrom(source.bytes, palette, table);
    closeloadsource(source);
    if (!loaded && loaderrorcode() == LOAD_OK)
        loadfails(LOAD_NOT_SPRITES, std::string("Not a sprite file: ") + filename);
    return loaded ? 1 : 0;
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
