/*
 * Finds, cuts and pastes the cells of a grid picture, and writes and reads the text record of item
 * sizes. For reading a sheet, CellGrid describes the picture, inkextent measures a cell and
 * cutcell copies it out. For drawing one, sizecells settles the cell, the caller sets the columns,
 * itemsfit checks the sizes and pastecell copies the items in. The copying functions check no
 * bounds, so the cell number and sizes must be checked before they are called.
 */
#include "qvg/import/sheetgrid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

// The grid must have at least one column, as the cell number is divided by columns().
void inkextent(const CellGrid& grid, int cell, int& right, int& bottom) {
    right = bottom = 0;
    // Cell 17 in 16 columns of 8 x 8 cells is column 1, row 1: left 8, top 8.
    const int left = cell % grid.columns() * grid.cellwidth, top = cell / grid.columns() * grid.cellheight;
    for (int y = 0; y < grid.cellheight; ++y) {
        const std::uint8_t* row = grid.pixels + static_cast<std::size_t>(top + y) * grid.width + left;
        // Scans from the right, so the first set pixel met is the row's last one and the rest of
        // the row can be skipped.
        for (int x = grid.cellwidth - 1; x >= 0; --x)
            if (row[x] != 0) {
                if (x + 1 > right) right = x + 1;
                // Rows go downwards, so the last row with ink leaves its value here.
                bottom = y + 1;
                break;
            }
    }
}

bool inkoutside(const CellGrid& grid, int& x, int& y) {
    const int usedwidth = grid.columns() * grid.cellwidth, usedheight = grid.rows() * grid.cellheight;
    // x and y are the loop counters themselves, so they hold the position on true and mean nothing
    // on false. Beside the cells only the columns right of them are tested, below them the whole
    // row: for 20 x 10 with 8 x 8 cells, columns 16 to 19 in rows 0 to 7, then all of rows 8 and
    // 9.
    for (y = 0; y < grid.height; ++y)
        for (x = y < usedheight ? usedwidth : 0; x < grid.width; ++x)
            if (grid.pixels[static_cast<std::size_t>(y) * grid.width + x] != 0) return true;
    return false;
}

// out is packed with width bytes per row and must hold width * height; the size must not exceed
// the cell, or pixels of its neighbours come along.
void cutcell(const CellGrid& grid, int cell, int width, int height, std::uint8_t* out) {
    if (width <= 0) return;
    const int left = cell % grid.columns() * grid.cellwidth, top = cell / grid.columns() * grid.cellheight;
    for (int y = 0; y < height; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * width,
                    grid.pixels + static_cast<std::size_t>(top + y) * grid.width + left, static_cast<std::size_t>(width));
}

const SizeRecord::Item* SizeRecord::find(int index) const {
    for (const Item& item : items)
        if (item.index == index) return &item;
    return nullptr;
}

// Writes the form that parserecord reads: a line such as "cell 16x24 columns 16", then one line
// per item such as "3 12x20".
std::string recordtext(const SizeRecord& record) {
    std::string text = "cell " + std::to_string(record.cellwidth) + "x" + std::to_string(record.cellheight) +
                       " columns " + std::to_string(record.columns) + "\n";
    for (const SizeRecord::Item& item : record.items)
        text += std::to_string(item.index) + " " + std::to_string(item.width) + "x" + std::to_string(item.height) + "\n";
    return text;
}

namespace {

constexpr std::size_t MAX_ITEMS = 1000;  // more than any sheet of ours lists

// A whole decimal number 0..100000.
bool number(const std::string& text, int& value) {
    // Six digits at most keep the sum far from overflowing an int, and still admit 100000.
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 100000;
}

// Splits at the first x; a second one, as in 8x16x2, lands in the height and fails as a non-digit.
// A size of 0 passes, so callers that cannot take it test for it.
bool size(const std::string& text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string::npos && number(text.substr(0, x), width) && number(text.substr(x + 1), height);
}

}  // namespace

// On false the record may be partly filled and should not be used.
bool parserecord(const std::string& text, SizeRecord& record) {
    record = SizeRecord{};
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line)) return false;
    std::istringstream head(line);
    std::string cellword, cell, columnsword, columns, rest;
    // Reading one more word must fail, so a line with anything extra is refused. Zeros are refused
    // because the cell and columns serve as divisors.
    if (!(head >> cellword >> cell >> columnsword >> columns) || (head >> rest) || cellword != "cell" ||
        columnsword != "columns" || !size(cell, record.cellwidth, record.cellheight) ||
        !number(columns, record.columns) || record.cellwidth == 0 || record.cellheight == 0 || record.columns == 0)
        return false;
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string index, itemsize;
        SizeRecord::Item item{};
        // A repeated index is refused, since find would only ever return the first. Item sizes of
        // 0 are let through.
        if (record.items.size() == MAX_ITEMS || !(words >> index >> itemsize) || (words >> rest) || !number(index, item.index) ||
            !size(itemsize, item.width, item.height) || record.find(item.index))
            return false;
        record.items.push_back(item);
    }
    return true;
}

bool readrecord(const std::string& text, const char* kind, SizeRecord& record, std::string& problem) {
    if (parserecord(text, record)) return true;
    problem = std::string("its ") + kind + " size record is damaged; give --cell WxH";
    return false;
}

// Each side grows on its own: recorded 12 x 20 with ink to 14 x 18 gives 14 x 20.
void grownsize(const SizeRecord::Item& recorded, int right, int bottom, int& width, int& height) {
    width = std::max(recorded.width, right);
    height = std::max(recorded.height, bottom);
}

// Width and height are settled separately, so one can be given and the other measured. The columns
// stay as they are.
void sizecells(SizeRecord& record, int cellwidth, int cellheight) {
    int widest = 1, tallest = 1;
    for (const SizeRecord::Item& item : record.items) {
        widest = std::max(widest, item.width);
        tallest = std::max(tallest, item.height);
    }
    record.cellwidth = cellwidth ? cellwidth : widest;
    record.cellheight = cellheight ? cellheight : tallest;
}

// Has to pass before pastecell, which would otherwise write over the neighbouring cells or beyond
// the picture.
bool itemsfit(const SizeRecord& record, const char* item, std::string& problem) {
    for (const SizeRecord::Item& entry : record.items)
        if (entry.width > record.cellwidth || entry.height > record.cellheight) {
            problem = std::string("the ") + item + " " + std::to_string(entry.index) + " (" +
                      sizetext(entry.width, entry.height) + ") does not fit the cell of " +
                      sizetext(record.cellwidth, record.cellheight);
            return false;
        }
    return true;
}

// The reverse of cutcell: packed rows go in, spaced picturewidth apart.
void pastecell(const SizeRecord& record, int cell, const std::uint8_t* pixels, int width, int height,
               std::uint8_t* picture, int picturewidth) {
    if (width <= 0) return;
    const int left = cell % record.columns * record.cellwidth, top = cell / record.columns * record.cellheight;
    for (int y = 0; y < height; ++y)
        std::memcpy(picture + static_cast<std::size_t>(top + y) * picturewidth + left,
                    pixels + static_cast<std::size_t>(y) * width, static_cast<std::size_t>(width));
}

bool parsecellsize(const std::string& text, int limit, int& width, int& height) {
    return size(text, width, height) && width >= 1 && height >= 1 && width <= limit && height <= limit;
}
