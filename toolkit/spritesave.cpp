// Writing sprite files: the layout loadspritefile reads.
#include <algorithm>
#include <vector>

#include "formats/block.h"
#include "formats/spritefile.h"
#include "qvg/toolkit/blocks.h"
#include "toolkit/savefile.h"

using namespace qvg::formats;
using namespace qvg::toolkit;

namespace qvg::toolkit {

namespace {

// A slot marked in use whose table entry is null counts as empty, so the count and the records
// agree.
bool inuse(Block* const* table, int slot) { return spriteinuse[slot] == SPRITE_IN_USE && table[slot] != nullptr; }

// Low byte first, the order sourceword reads: 0x1234 is stored as 34 12.
void appendword(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

}  // namespace

std::vector<std::uint8_t> spritefilebytes(const std::uint8_t* palette, Block* const* table) {
    std::vector<std::uint8_t> bytes;
    appendword(bytes, 0);
    bytes.insert(bytes.end(), SPRITE_MAGIC, SPRITE_MAGIC + SPRITE_MAGIC_LENGTH);
    // DAC levels end at 63, so a palette byte of 200 is written as 63.
    for (std::size_t i = 0; i < PALETTE_BYTES; ++i) bytes.push_back(std::min<std::uint8_t>(palette[i], 63));
    int count = 0;
    // The count stands ahead of the records, hence a pass of its own.
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) count += inuse(table, slot);
    appendword(bytes, static_cast<std::uint16_t>(count));
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        // Empty slots get a word too, a lone 0: the loader finds a slot by its position in the
        // sequence.
        appendword(bytes, inuse(table, slot) ? SPRITE_IN_USE : 0);
        if (!inuse(table, slot)) continue;
        // A sprite's record after its in-use word is its block's bytes.
        const Block* block = table[slot];
        bytes.insert(bytes.end(), block, block + blockbytes(block));
    }
    return bytes;
}

}  // namespace qvg::toolkit

bool savespritefile(const char* filename, const std::uint8_t* palette, Block* const* table) {
    return savebytes(filename, spritefilebytes(palette, table));
}
