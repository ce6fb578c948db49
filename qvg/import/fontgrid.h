#pragma once
// Fonts as pictures: a grid of 16 x 8 cells for the codes 0 to 127, code c in
// column c % 16 of row c / 16.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/font.h"
#include "qvg/import/colours.h"
#include "qvg/import/glyphs.h"
#include "qvg/import/pngread.h"

// The PNG text chunk that records a grid's cell and glyph sizes.
constexpr char GLYPH_RECORD_KEY[] = "Glyph sizes";
constexpr int GRID_COLUMNS = 16;
constexpr int GRID_ROWS = 8;

// Which pixels of a PNG are set: in an indexed picture every colour but 0; in
// any other, the opaque ones (alpha at least half) lighter than mid grey.
std::vector<std::uint8_t> setpixels(const PngPicture& png);

struct GridOptions {
    int cellwidth = 0, cellheight = 0;  // 0: the record's, else the picture's size / 16 x 8
    int spacing = 0;                    // columns after each glyph's rightmost set column
    bool fixed = false;                 // every glyph as wide as the cell
    const std::string* record = nullptr;
};

// Each glyph is as high as the cell and as wide as its rightmost set column
// plus spacing (the cell with fixed); a blank cell is an empty glyph, but a
// blank space is half a cell wide (a whole one with fixed). A grid's record,
// used when no option sets sizes, gives each code its recorded size (grown to
// hold any pixels drawn since).
bool glyphsfromgrid(const std::vector<std::uint8_t>& set, int width, int height, const GridOptions& options,
                    GlyphSet& glyphs, std::string& problem);

// The grid of a font file: set pixels colour 1 (white) on colour 0 (black),
// cells as large as the largest glyph unless given, and the record of sizes.
// False, with problem set, for a damaged font or a glyph larger than the cell.
bool drawgrid(FontImage font, int cellwidth, int cellheight, IndexedPicture& grid, std::string& record,
              std::string& problem);
