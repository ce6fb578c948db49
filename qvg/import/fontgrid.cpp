/*
 * Turns a picture of 16 x 8 cells into the 128 glyphs of a font, and a font file back into such a
 * picture. On the way in, setpixels reduces a PNG to one 0/1 byte a pixel, and glyphsfromgrid
 * settles the cell size, measures each cell's ink, picks the glyph's size from it and cuts the
 * pixels out. On the way out, drawgrid checks every glyph before it paints the first, since the
 * cell size depends on them all. In both directions the character code is also the cell's number.
 */
#include "qvg/import/fontgrid.h"

#include <algorithm>

#include "qvg/import/sheetgrid.h"

using namespace qvg::formats;

namespace {

constexpr int SPACE = 32;

// The grid's cells: the record's, the option's, or the picture's size / 16 x
// 8; only the first 16 x 8 of them hold glyphs.
bool gridcells(const std::vector<std::uint8_t>& set, int width, int height, const GridOptions& options,
               const SizeRecord* record, CellGrid& grid, std::string& problem) {
    // The cell size may still be 0 x 0 here; the branches below fill it in before the grid is
    // measured. Only the width is tested for 0, so a caller gives both sides or neither.
    grid = CellGrid{set.data(), width, height, options.cellwidth, options.cellheight, GRID_COLUMNS, GRID_ROWS};
    if (record) {
        grid.cellwidth = record->cellwidth;
        grid.cellheight = record->cellheight;
    } else if (grid.cellwidth == 0) {
        // A 128 x 64 picture gives cells of 8 x 8; one 130 wide is refused, as 130 % 16 leaves 2.
        if (width % GRID_COLUMNS != 0 || height % GRID_ROWS != 0) {
            problem = "the picture (" + sizetext(width, height) + ") is no grid of 16 x 8 equal cells; give --cell WxH";
            return false;
        }
        grid.cellwidth = width / GRID_COLUMNS;
        grid.cellheight = height / GRID_ROWS;
    }
    if (grid.columns() < GRID_COLUMNS || grid.rows() < GRID_ROWS) {
        problem = "the picture (" + sizetext(width, height) + ") is smaller than 16 x 8 cells of " +
                  sizetext(grid.cellwidth, grid.cellheight);
        return false;
    }
    int x = 0, y = 0;
    // The glyph loop visits just the 128 cells, so ink beyond them would vanish without a word. A
    // blank margin is accepted.
    if (inkoutside(grid, x, y)) {
        problem = "pixels at (" + std::to_string(x) + ", " + std::to_string(y) + ") lie outside the 16 x 8 cells of " +
                  sizetext(grid.cellwidth, grid.cellheight);
        return false;
    }
    return true;
}

// The size of a code's glyph from its ink (right x bottom) and its record
// entry; false for a code that has no glyph.
bool glyphsize(int code, int right, int bottom, const SizeRecord::Item* recorded, const CellGrid& grid,
               const GridOptions& options, GlyphPicture& glyph) {
    if (recorded && recorded->width == 0 && recorded->height == 0) {
        if (right == 0) return false;  // still empty
        // Without its record entry the code is sized from its ink below. A record is used only
        // with spacing 0 and fixed off, so the glyph becomes exactly as wide as its ink.
        recorded = nullptr;            // drawn since: a new glyph
    }
    if (recorded) {
        grownsize(*recorded, right, bottom, glyph.width, glyph.height);
    } else if (right > 0) {
        // right counts columns up to and including the last set one: ink ending in the fifth
        // column with spacing 1 gives a width of 6.
        glyph.width = options.fixed ? grid.cellwidth : right + options.spacing;
        glyph.height = grid.cellheight;
    } else if (options.fixed || code == SPACE) {
        // Half is rounded up, so a cell 9 wide gives a space of 5 and a cell 1 wide still gives 1.
        glyph.width = options.fixed ? grid.cellwidth : (grid.cellwidth + 1) / 2;
        glyph.height = grid.cellheight;
    } else {
        return false;
    }
    return true;
}

// The glyph's pixels: the cell's ink at its top left, blank where the glyph
// reaches past the cell.
void cutglyph(const CellGrid& grid, int code, GlyphPicture& glyph) {
    glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    // The glyph can be wider than its cell: 8 columns of ink with spacing 2 make 10. Cutting stops
    // at the cell's edge, and the zero fill above supplies the last two columns.
    const int inkwidth = std::min(glyph.width, grid.cellwidth), inkheight = std::min(glyph.height, grid.cellheight);
    std::vector<std::uint8_t> cell(static_cast<std::size_t>(inkwidth) * inkheight);
    cutcell(grid, code, inkwidth, inkheight, cell.data());
    for (int y = 0; y < inkheight; ++y)
        std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(y) * inkwidth, inkwidth,
                    glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
}

}  // namespace

std::vector<std::uint8_t> setpixels(const PngPicture& png) {
    const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
    std::vector<std::uint8_t> set(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (png.indexed) {
            // The palette is not consulted: a black entry other than 0 still counts as set.
            set[i] = png.pixels[i] != 0;
        } else {
            const std::uint8_t* p = &png.pixels[4 * i];
            // The weights add up to 1000, which keeps the test in whole numbers. Grey 128 gives
            // 128000 and is set, grey 127 is not; pure green (149685) is set, pure red (76245) is
            // not.
            set[i] = p[3] >= 128 && p[0] * 299 + p[1] * 587 + p[2] * 114 >= 128 * 1000;
        }
    }
    return set;
}

bool glyphsfromgrid(const std::vector<std::uint8_t>& set, int width, int height, const GridOptions& options,
                    GlyphSet& glyphs, std::string& problem) {
    glyphs = GlyphSet{};
    SizeRecord record;
    // Any one sizing option sets the whole record aside; the two are never mixed.
    const bool userecord = options.record && options.cellwidth == 0 && options.spacing == 0 && !options.fixed;
    if (userecord && !readrecord(*options.record, "glyph", record, problem)) return false;
    CellGrid grid;
    if (!gridcells(set, width, height, options, userecord ? &record : nullptr, grid, problem)) return false;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        int right = 0, bottom = 0;
        inkextent(grid, code, right, bottom);
        GlyphPicture& glyph = glyphs[code];
        // A skipped code keeps the empty glyph that the reset at the top gave it.
        if (!glyphsize(code, right, bottom, userecord ? record.find(code) : nullptr, grid, options, glyph)) continue;
        // Spacing can push a glyph past the limit even when its ink fits, so the final size is
        // tested, and before any pixels are allocated. After a refusal glyphs holds the codes done
        // so far.
        if (!glyphfits("the glyph of code " + std::to_string(code) + " is", glyph.width, glyph.height, problem))
            return false;
        cutglyph(grid, code, glyph);
    }
    return true;
}

bool drawgrid(FontImage font, int cellwidth, int cellheight, IndexedPicture& grid, std::string& recordout,
              std::string& problem) {
    // The length is tested first, so the comparison never reads past a short file.
    if (font.length < FONT_MAGIC_BYTES || !std::equal(FONT_MAGIC.begin(), FONT_MAGIC.end(), font.data)) {
        problem = "not a font file";
        return false;
    }
    SizeRecord record;
    GlyphView views[FONT_GLYPHS];
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        if (!fontglyph(font, code, views[code])) {
            problem = "damaged font file: the glyph of code " + std::to_string(code) + " lies outside the file";
            return false;
        }
        const GlyphView& glyph = views[code];
        if (glyph.width > GLYPH_MAX_SIZE || glyph.height > GLYPH_MAX_SIZE) {
            problem = "damaged font file: the glyph of code " + std::to_string(code) + " is " +
                      sizetext(glyph.width, glyph.height) + " pixels";
            return false;
        }
        // Empty glyphs are recorded too, so an item's position in the list equals its code.
        record.items.push_back({code, glyph.width, glyph.height});
    }
    sizecells(record, cellwidth, cellheight);
    record.columns = GRID_COLUMNS;
    // A cell size given by the caller may be too small for some glyph. The grid is reset only
    // after this check, so a refusal leaves the caller's picture as it was.
    if (!itemsfit(record, "glyph of code", problem)) return false;
    grid = IndexedPicture{};
    grid.width = GRID_COLUMNS * record.cellwidth;
    grid.height = GRID_ROWS * record.cellheight;
    grid.pixels.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
    // Bytes 3 to 5 are entry 1, and 63 is the brightest 6-bit value; entry 0 stays black from the
    // reset.
    grid.palette[3] = grid.palette[4] = grid.palette[5] = 63;
    std::vector<std::uint8_t> pixels;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        const GlyphView& glyph = views[code];
        pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                pixels[static_cast<std::size_t>(y) * glyph.width + x] = glyphbit(glyph.bitmap + y * glyph.rowbytes, x);
        pastecell(record, code, pixels.data(), glyph.width, glyph.height, grid.pixels.data(), grid.width);
    }
    recordout = recordtext(record);
    return true;
}
