#pragma once
// Sprite files as sheets: a PNG picture cut into cells that become the slots
// 1 to 199, and a sprite file laid out as such a sheet.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "qvg/import/colours.h"
#include "qvg/import/sheetgrid.h"
#include "qvg/toolkit/blocks.h"

// The PNG text chunk that records a sheet's cell, columns and sprite sizes.
constexpr char SPRITE_RECORD_KEY[] = "Sprite sizes";
constexpr int SHEET_COLUMNS = 16;

// A sprite set: its palette and each slot's block bytes (empty: slot unused).
struct SpriteSet {
    Palette palette{};
    std::array<std::vector<std::uint8_t>, SPRITE_SLOTS> blocks;
};

struct CutOptions {
    int cellwidth = 0, cellheight = 0;  // 0: from the record
    bool trim = false;
    const std::string* record = nullptr;  // the sheet's record text, if it has one
};

// Cells in reading order become slots 1 to 199. A blank cell (all colour 0)
// stays unused; a sprite is its whole cell, or with trim its set pixels' right
// and bottom edge. A sheet's record, used when neither a cell size nor trim is
// given, gives each slot it lists its recorded size (grown to hold any pixels
// drawn since). False, with problem set, for a sheet that cannot be cut so.
bool cutsheet(const IndexedPicture& sheet, const CutOptions& options, SpriteSet& sprites, std::string& problem);

struct SheetOptions {
    int cellwidth = 0, cellheight = 0;  // 0: the largest sprite's size
    int columns = 0;                    // 0: the record's, else 16
};

// The sheet of a sprite set: slot n in cell n - 1, at the cell's top left, on
// colour 0; with the record of its sizes. False, with problem set, when a
// sprite does not fit the given cell.
bool drawsheet(const SpriteSet& sprites, const SheetOptions& options, IndexedPicture& sheet, std::string& record,
               std::string& problem);

// The problem loadspriteset gives for a file that is no sprite file.
constexpr char SPRITES_NOT_READ[] = "not a sprite file";
// The sprite file's slots in use as a sprite set, read with the toolkit's
// loader; false, with problem set, when the file cannot be opened or is no sprite file.
bool loadspriteset(const std::string& filename, SpriteSet& sprites, std::string& problem);
// The set as a sprite file's bytes, laid out by the toolkit's sprite file writer.
std::vector<std::uint8_t> spritesetbytes(const SpriteSet& sprites);
