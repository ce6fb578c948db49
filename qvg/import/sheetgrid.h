#pragma once
// A picture cut into a grid of equal cells, read in rows from the top left,
// and the record of sizes a sheet written by qvg carries in a text chunk so
// that reading it back gives every item its size again.
#include <cstdint>
#include <string>
#include <vector>

struct CellGrid {
    const std::uint8_t* pixels = nullptr;  // non-zero = set
    int width = 0, height = 0;              // the picture
    int cellwidth = 0, cellheight = 0;
    int columns() const { return cellwidth > 0 ? width / cellwidth : 0; }
    int rows() const { return cellheight > 0 ? height / cellheight : 0; }
    int cells() const { return columns() * rows(); }
};

// Right and bottom edge of the set pixels of a cell (one past the last set
// column and row); 0 and 0 for a blank cell.
void inkextent(const CellGrid& grid, int cell, int& right, int& bottom);
// The first set pixel outside the whole cells; false when there is none.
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

// "W x H", as messages give a size.
std::string sizetext(int width, int height);

std::string recordtext(const SizeRecord& record);
// False for text that is not such a record.
bool parserecord(const std::string& text, SizeRecord& record);

// "WxH" with both from 1 to limit.
bool parsecellsize(const std::string& text, int limit, int& width, int& height);
