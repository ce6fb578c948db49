/*
 * Converts between a set of sprites, a sheet picture and the bytes of a sprite file. cutsheet and
 * drawsheet mirror each other: cell n, counted from 0, is slot n + 1, and the size record
 * drawsheet gives out lets cutsheet restore each sprite's own size. loadspriteset and
 * spritesetbytes work through a sprite table and the shared spriteinuse flags, so their calls must
 * not overlap.
 */
#include "qvg/import/spritesheet.h"

#include <algorithm>

#include "formats/block.h"
#include "toolkit/savefile.h"
#include "toolkit/spritesource.h"

using namespace qvg::formats;
using namespace qvg::platform;
using namespace qvg::toolkit;

namespace {

std::vector<std::uint8_t> blockof(const CellGrid& grid, int cell, int width, int height) {
    std::vector<std::uint8_t> block(blockbytes(width, height));
    putblocksize(block.data(), static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height));
    cutcell(grid, cell, width, height, blockpixels(block.data()));
    return block;
}

}  // namespace

bool cutsheet(const IndexedPicture& sheet, const CutOptions& options, SpriteSet& sprites, std::string& problem) {
    sprites = SpriteSet{};
    sprites.palette = sheet.palette;
    SizeRecord record;
    // A cell size from the options, or trimming, sets the record aside unread, so a damaged one is
    // then no error.
    const bool userecord = options.record && options.cellwidth == 0 && !options.trim;
    if (userecord && !readrecord(*options.record, "sprite", record, problem)) return false;
    CellGrid grid{sheet.pixels.data(), sheet.width, sheet.height, options.cellwidth, options.cellheight};
    if (userecord) {
        grid.cellwidth = record.cellwidth;
        grid.cellheight = record.cellheight;
    }
    if (grid.cellwidth == 0) {
        problem = "no cell size: give --cell WxH";
        return false;
    }
    if (grid.cellwidth > BLOCK_MAX_WIDTH || grid.cellheight > BLOCK_MAX_HEIGHT) {
        problem = "cells of " + sizetext(grid.cellwidth, grid.cellheight) + " pixels; a sprite is at most 320 x 200";
        return false;
    }
    if (grid.cells() == 0) {
        problem = "the picture (" + sizetext(sheet.width, sheet.height) + ") is smaller than one cell (" +
                  sizetext(grid.cellwidth, grid.cellheight) + ")";
        return false;
    }
    int x = 0, y = 0;
    // Ink beyond the whole cells would be lost without notice, so it is refused: in a picture 50
    // wide with cells of 16, columns 48 and 49 must be blank.
    if (inkoutside(grid, x, y)) {
        problem = "pixels at (" + std::to_string(x) + ", " + std::to_string(y) + ") lie outside the grid of " +
                  sizetext(grid.cellwidth, grid.cellheight) + " cells";
        return false;
    }
    for (int cell = 0; cell < grid.cells(); ++cell) {
        const int slot = cell + 1;
        int right = 0, bottom = 0;
        inkextent(grid, cell, right, bottom);
        const SizeRecord::Item* recorded = userecord && slot < SPRITE_SLOTS ? record.find(slot) : nullptr;
        // A blank cell becomes a sprite only if the record names it, which is how a sprite without
        // set pixels survives the round trip.
        if (right == 0 && !recorded) continue;
        // Tested after blank cells are skipped, so a sheet may have more cells than there are
        // slots as long as the extra ones are blank.
        if (slot >= SPRITE_SLOTS) {
            problem = "cell " + std::to_string(slot) + " holds pixels, but a sprite file has slots 1 to 199 only";
            return false;
        }
        // Trimming takes off only the right and bottom margins; blank columns and rows at the left
        // and top stay in the sprite.
        int width = options.trim ? right : grid.cellwidth, height = options.trim ? bottom : grid.cellheight;
        if (recorded) {
            grownsize(*recorded, right, bottom, width, height);
            // The record is text from a file and may name any size. In a cell 16 wide, a recorded
            // 40 is cut to 16, so that the copy stays within the cell.
            width = std::clamp(width, 1, grid.cellwidth);
            height = std::clamp(height, 1, grid.cellheight);
        }
        sprites.blocks[slot] = blockof(grid, cell, width, height);
    }
    return true;
}

bool drawsheet(const SpriteSet& sprites, const SheetOptions& options, IndexedPicture& sheet, std::string& recordout,
               std::string& problem) {
    SizeRecord record;
    int lastslot = 0;
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        const std::vector<std::uint8_t>& block = sprites.blocks[slot];
        if (block.empty()) continue;
        const BlockSize size = getblocksize(block.data());
        record.items.push_back({slot, size.width, size.height});
        lastslot = slot;
    }
    // Must follow the loop above, since without a given cell size the cell is as large as the
    // largest item.
    sizecells(record, options.cellwidth, options.cellheight);
    record.columns = options.columns ? options.columns : SHEET_COLUMNS;
    if (!itemsfit(record, "sprite of slot", problem)) return false;
    // Counted from the last slot, not from the number of sprites, because empty slots keep their
    // cells: last slot 17 in 8 columns takes 3 rows. An empty set still gets one.
    const int rows = std::max(1, (lastslot + record.columns - 1) / record.columns);
    // Multiplied in 64 bits, and before the sheet is touched, so the int products below cannot
    // overflow.
    if (std::int64_t{record.columns} * record.cellwidth > PNG_MAX_SIDE || std::int64_t{rows} * record.cellheight > PNG_MAX_SIDE) {
        problem = "the sheet would be larger than " + std::to_string(PNG_MAX_SIDE) + " pixels a side";
        return false;
    }
    sheet = IndexedPicture{};
    sheet.palette = sprites.palette;
    sheet.width = record.columns * record.cellwidth;
    sheet.height = rows * record.cellheight;
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * sheet.height, 0);
    for (const SizeRecord::Item& item : record.items)
        pastecell(record, item.index - 1, blockpixels(sprites.blocks[item.index].data()), item.width,
                  item.height, sheet.pixels.data(), sheet.width);
    recordout = recordtext(record);
    return true;
}

bool loadspriteset(const std::string& filename, SpriteSet& sprites, std::string& problem) {
    sprites = SpriteSet{};
    FileHandle handle = NOFILE;
    const int code = fileopen(filename, OpenMode::read, handle);
    if (code != DOS_OK) {
        problem = code == DOS_ACCESS_DENIED ? "cannot be read (access denied)" : "cannot be opened (no such file)";
        return false;
    }
    SpriteTable table{};
    SpriteSource source = spritesource(handle);
    const bool loaded = loadspritesfrom(source, sprites.palette.data(), table.data());
    // Closed before the result is looked at, so that a failed load does not leave the file open.
    fileclose(handle);
    if (!loaded) {
        problem = SPRITES_NOT_READ;
        return false;
    }
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        if (spriteinuse[slot] != 1 || !table[slot]) continue;
        const Block* block = table[slot];
        // Copied, because the table's own blocks are released below.
        sprites.blocks[slot].assign(block, block + blockbytes(block));
    }
    releasesprites(table);
    return true;
}

std::vector<std::uint8_t> spritesetbytes(const SpriteSet& sprites) {
    SpriteTable table{};
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        const bool used = !sprites.blocks[slot].empty();
        spriteinuse[slot] = used ? 1 : 0;
        // The table only borrows the set's blocks for the call below, so nothing here is released;
        // the cast is there because the table holds pointers to non-const blocks.
        table[slot] = used ? const_cast<Block*>(sprites.blocks[slot].data()) : nullptr;
    }
    std::vector<std::uint8_t> bytes = spritefilebytes(sprites.palette.data(), table.data());
    // The flags end at 0 whatever they held before the call, since the table they described goes
    // away with it.
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) spriteinuse[slot] = 0;
    return bytes;
}
