#pragma once
// A picture cut into a grid of equal cells, read in rows from the top left,
// and the record of sizes a sheet written by qvg carries in a text chunk so
// that reading it back gives every item its size again.
#include <cstdint>
#include <string>
#include <vector>

#include "qvg/render/sizetext.h"

struct CellGrid {
    const std::uint8_t* pixels = nullptr;  // non-zero = set
    int width = 0, height = 0;              // the picture
    int cellwidth = 0, cellheight = 0;
    int maxcolumns = 0, maxrows = 0;        // when not 0, the cells past these hold nothing
    int columns() const { return cellwidth > 0 ? limited(width / cellwidth, maxcolumns) : 0; }
    int rows() const { return cellheight > 0 ? limited(height / cellheight, maxrows) : 0; }
    int cells() const { return columns() * rows(); }
    static int limited(int count, int limit) { return limit > 0 && count > limit ? limit : count; }
};

// Right and bottom edge of the set pixels of a cell (one past the last set
// column and row); 0 and 0 for a blank cell.
void inkextent(const CellGrid& grid, int cell, int& right, int& bottom);
// The first set pixel outside the cells (the whole ones, no more than
// maxcolumns x maxrows); false when there is none.
bool inkoutside(const CellGrid& grid, int& x, int& y);
// Copies the top-left width x height pixels of a cell into out (row by row).
void cutcell(const CellGrid& grid, int cell, int width, int height, std::uint8_t* out);

struct SizeRecord {
    int cellwidth = 0, cellheight = 0, columns = 0;
    struct Item {
        int index, width, height;
    };
    std::vector<Item> items;
    const Item* find(int index) const;
};

std::string recordtext(const SizeRecord& record);
// False for text that is not such a record.
bool parserecord(const std::string& text, SizeRecord& record);

// The record's text read for a picture of KIND ("sprite", "glyph"): false,
// with problem "its KIND size record is damaged; give --cell WxH", otherwise.
bool readrecord(const std::string& text, const char* kind, SizeRecord& record, std::string& problem);
// The size an item gets from its record entry when ink reaches right x bottom:
// the recorded size, grown to hold the ink.
void grownsize(const SizeRecord::Item& recorded, int right, int bottom, int& width, int& height);

// Drawing items into a picture laid out as the record says (its columns and
// cell): the cell as given, else as large as the largest item (at least 1 x 1).
void sizecells(SizeRecord& record, int cellwidth, int cellheight);
// False, with problem "the ITEM N (W x H) does not fit the cell of W x H", when
// an item is larger than the cell; item is "sprite of slot", "glyph of code".
bool itemsfit(const SizeRecord& record, const char* item, std::string& problem);
// Copies width x height pixels (row by row) to the top left of cell (0 the
// first) of a picture picturewidth wide, laid out as the record says.
void pastecell(const SizeRecord& record, int cell, const std::uint8_t* pixels, int width, int height,
               std::uint8_t* picture, int picturewidth);

// "WxH" with both from 1 to limit.
bool parsecellsize(const std::string& text, int limit, int& width, int& height);
