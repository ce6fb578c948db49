// PNG sheets and font grids on arbitrary bytes: the PNG reader, the colour
// mapping, the size records and the cutting into sprites or glyphs. What is
// cut must fit its cell and its format; a sheet drawn back from the sprites
// must cut into the same sprites.
//
// Input: mode (bit 0 font grid, bit 1 trim or fixed, bit 2 give the cell),
// cell width, cell height, spacing, then the PNG.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qvg/import/fontgrid.h"
#include "qvg/import/pngread.h"
#include "qvg/import/spritesheet.h"

using namespace qvg::formats;

namespace {

void require(bool ok) {
    if (!ok) std::abort();
}

// Pictures this large are sound input, only slow to fuzz.
bool small(const std::uint8_t* png, std::size_t size) {
    if (size < 24) return true;
    const std::uint32_t width = (png[16] << 24) | (png[17] << 16) | (png[18] << 8) | png[19];
    const std::uint32_t height = (png[20] << 24) | (png[21] << 16) | (png[22] << 8) | png[23];
    return std::uint64_t{width} * height <= 256 * 256;
}

void sprites(const PngPicture& png, const std::uint8_t* head) {
    IndexedPicture sheet;
    std::string problem;
    if (!indexpicture(png, {}, sheet, problem)) return;
    require(sheet.pixels.size() == static_cast<std::size_t>(sheet.width) * sheet.height);
    CutOptions options;
    options.trim = head[0] & 2;
    if (head[0] & 4) options.cellwidth = head[1] % 40 + 1, options.cellheight = head[2] % 40 + 1;
    options.record = pngtext(png, SPRITE_RECORD_KEY);
    SpriteSet set;
    if (!cutsheet(sheet, options, set, problem)) return;
    for (const auto& block : set.blocks) {
        if (block.empty()) continue;
        const int width = block[0] | (block[1] << 8), height = block[2] | (block[3] << 8);
        require(width >= 1 && width <= 320 && height >= 1 && height <= 200);
        require(block.size() == 4 + static_cast<std::size_t>(width) * height);
    }
    IndexedPicture drawn;
    std::string record;
    if (!drawsheet(set, {}, drawn, record, problem)) return;
    SpriteSet again;
    CutOptions back;
    back.record = &record;
    require(cutsheet(drawn, back, again, problem));
    require(again.blocks == set.blocks);
}

void glyphs(const PngPicture& png, const std::uint8_t* head) {
    GridOptions options;
    options.fixed = head[0] & 2;
    if (head[0] & 4) options.cellwidth = head[1] % 64 + 1, options.cellheight = head[2] % 64 + 1;
    options.spacing = head[3] % 4;
    options.record = pngtext(png, GLYPH_RECORD_KEY);
    GlyphSet set;
    std::string problem;
    if (!glyphsfromgrid(setpixels(png), png.width, png.height, options, set, problem)) return;
    std::vector<std::uint8_t> font;
    if (!fontfromglyphs(set, font, problem)) return;
    IndexedPicture grid;
    std::string record;
    if (!drawgrid(fontimage(font), 0, 0, grid, record, problem)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || !small(data + 4, size - 4)) return 0;
    PngPicture png;
    std::string problem;
    if (!readpng(data + 4, size - 4, png, problem)) return 0;
    require(png.width >= 1 && png.height >= 1);
    require(png.pixels.size() == static_cast<std::size_t>(png.width) * png.height * (png.indexed ? 1 : 4));
    if (data[0] & 1)
        glyphs(png, data);
    else
        sprites(png, data);
    return 0;
}
