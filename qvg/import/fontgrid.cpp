#include "qvg/import/fontgrid.h"

#include <algorithm>

#include "qvg/import/sheetgrid.h"

namespace {

constexpr int SPACE = 32;


}  // namespace

std::vector<std::uint8_t> setpixels(const PngPicture& png) {
    const std::size_t count = static_cast<std::size_t>(png.width) * png.height;
    std::vector<std::uint8_t> set(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        if (png.indexed) {
            set[i] = png.pixels[i] != 0;
        } else {
            const std::uint8_t* p = &png.pixels[4 * i];
            set[i] = p[3] >= 128 && p[0] * 299 + p[1] * 587 + p[2] * 114 >= 128 * 1000;
        }
    }
    return set;
}

bool glyphsfromgrid(const std::vector<std::uint8_t>& set, int width, int height, const GridOptions& options,
                    GlyphSet& glyphs, std::string& problem) {
    glyphs = GlyphSet{};
    SizeRecord record;
    const bool userecord = options.record && options.cellwidth == 0 && options.spacing == 0 && !options.fixed;
    if (userecord && !parserecord(*options.record, record)) {
        problem = "its glyph size record is damaged; give --cell WxH";
        return false;
    }
    CellGrid grid{set.data(), width, height, options.cellwidth, options.cellheight};
    if (userecord) {
        grid.cellwidth = record.cellwidth;
        grid.cellheight = record.cellheight;
    } else if (grid.cellwidth == 0) {
        if (width % GRID_COLUMNS != 0 || height % GRID_ROWS != 0) {
            problem = "the picture (" + sizetext(width, height) +
                      ") is no grid of 16 x 8 equal cells; give --cell WxH";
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
    // Only the first 16 x 8 cells count.
    grid.width = std::min(width, GRID_COLUMNS * grid.cellwidth);
    CellGrid first = grid;
    std::vector<std::uint8_t> cropped;
    if (grid.width != width || height != GRID_ROWS * grid.cellheight) {
        first.height = GRID_ROWS * grid.cellheight;
        cropped.resize(static_cast<std::size_t>(first.width) * first.height);
        for (int y = 0; y < first.height; ++y)
            std::copy_n(set.begin() + static_cast<std::ptrdiff_t>(y) * width, first.width,
                        cropped.begin() + static_cast<std::ptrdiff_t>(y) * first.width);
        first.pixels = cropped.data();
        for (int y = 0; y < height; ++y)
            for (int x = y < first.height ? first.width : 0; x < width; ++x)
                if (set[static_cast<std::size_t>(y) * width + x] != 0) {
                    problem = "pixels at (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") lie outside the 16 x 8 cells of " + sizetext(grid.cellwidth, grid.cellheight);
                    return false;
                }
    }
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        int right = 0, bottom = 0;
        inkextent(first, code, right, bottom);
        const SizeRecord::Item* recorded = userecord ? record.find(code) : nullptr;
        if (recorded && recorded->width == 0 && recorded->height == 0) {
            if (right == 0) continue;  // still empty
            recorded = nullptr;        // drawn since: a new glyph
        }
        GlyphPicture& glyph = glyphs[code];
        if (recorded) {
            glyph.width = std::max(recorded->width, right);
            glyph.height = std::max(recorded->height, bottom);
        } else if (right > 0) {
            glyph.width = options.fixed ? grid.cellwidth : right + options.spacing;
            glyph.height = grid.cellheight;
        } else if (options.fixed || code == SPACE) {
            glyph.width = options.fixed ? grid.cellwidth : (grid.cellwidth + 1) / 2;
            glyph.height = grid.cellheight;
        } else {
            continue;
        }
        if (glyph.width > GLYPH_MAX_SIZE || glyph.height > GLYPH_MAX_SIZE) {
            problem = "the glyph of code " + std::to_string(code) + " is " + sizetext(glyph.width, glyph.height) +
                      " pixels; a font file holds glyphs of at most 64 x 64";
            return false;
        }
        glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        const int inkwidth = std::min(glyph.width, grid.cellwidth), inkheight = std::min(glyph.height, grid.cellheight);
        std::vector<std::uint8_t> cell(static_cast<std::size_t>(inkwidth) * inkheight);
        cutcell(first, code, inkwidth, inkheight, cell.data());
        for (int y = 0; y < inkheight; ++y)
            std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(y) * inkwidth, inkwidth,
                        glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y) * glyph.width);
    }
    return true;
}

bool drawgrid(FontImage font, int cellwidth, int cellheight, IndexedPicture& grid, std::string& recordout,
              std::string& problem) {
    if (font.length < FONT_MAGIC_BYTES || !std::equal(FONT_MAGIC.begin(), FONT_MAGIC.end(), font.data)) {
        problem = "not a font file";
        return false;
    }
    SizeRecord record;
    GlyphView views[FONT_GLYPHS];
    int widest = 1, tallest = 1;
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
        record.items.push_back({code, glyph.width, glyph.height});
        widest = std::max<int>(widest, glyph.width);
        tallest = std::max<int>(tallest, glyph.height);
    }
    record.cellwidth = cellwidth ? cellwidth : widest;
    record.cellheight = cellheight ? cellheight : tallest;
    record.columns = GRID_COLUMNS;
    grid = IndexedPicture{};
    grid.width = GRID_COLUMNS * record.cellwidth;
    grid.height = GRID_ROWS * record.cellheight;
    grid.pixels.assign(static_cast<std::size_t>(grid.width) * grid.height, 0);
    grid.palette[3] = grid.palette[4] = grid.palette[5] = 63;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        const GlyphView& glyph = views[code];
        if (glyph.width > record.cellwidth || glyph.height > record.cellheight) {
            problem = "the glyph of code " + std::to_string(code) + " (" + sizetext(glyph.width, glyph.height) +
                      ") does not fit the cell of " + sizetext(record.cellwidth, record.cellheight);
            return false;
        }
        const int left = code % GRID_COLUMNS * record.cellwidth, top = code / GRID_COLUMNS * record.cellheight;
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (glyphbit(glyph.bitmap + y * glyph.rowbytes, x))
                    grid.pixels[static_cast<std::size_t>(top + y) * grid.width + left + x] = 1;
    }
    recordout = recordtext(record);
    return true;
}
