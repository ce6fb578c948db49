// A font file's grid on arbitrary font bytes: a font that draws as a grid
// reads back from that grid into a font that draws as the same grid.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvg/import/fontgrid.h"

using namespace qvg::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);  // exact size, so a read past it is caught
    IndexedPicture grid;
    std::string record, problem;
    if (!drawgrid(fontimage(bytes), 0, 0, grid, record, problem)) return 0;
    PngPicture png;
    png.width = grid.width;
    png.height = grid.height;
    png.indexed = true;
    png.pixels = grid.pixels;
    GridOptions options;
    options.record = &record;
    GlyphSet glyphs;
    if (!glyphsfromgrid(setpixels(png), png.width, png.height, options, glyphs, problem)) std::abort();
    std::vector<std::uint8_t> font;
    if (!fontfromglyphs(glyphs, font, problem)) return 0;  // records shared in the input may not fit laid out apart
    IndexedPicture again;
    std::string againrecord;
    if (!drawgrid(fontimage(font), 0, 0, again, againrecord, problem)) std::abort();
    if (again.pixels != grid.pixels || againrecord != record) std::abort();
    return 0;
}
