// The FreeType font reader on arbitrary bytes: byte 0 is the size in pixels
// (0 to 64), the rest the font. A font it reads gives glyphs whose pixels
// fill their size, or none where a glyph is too big for a font file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "qvg/import/ftfont.h"

using namespace qvg::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int pixels = data[0] % 65;
    const std::vector<std::uint8_t> font(data + 1, data + size);  // exact size, so a read past it is caught
    GlyphSet glyphs;
    std::string problem;
    if (!rasterisefont(font.data(), font.size(), pixels, glyphs, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    for (const GlyphPicture& glyph : glyphs) {
        const std::size_t area = static_cast<std::size_t>(glyph.width) * glyph.height;
        if (glyph.width < 0 || glyph.height < 0) std::abort();
        if (!glyph.pixels.empty() && glyph.pixels.size() != area) std::abort();
        if (glyph.width <= GLYPH_MAX_SIZE && glyph.height <= GLYPH_MAX_SIZE && glyph.pixels.size() != area)
            std::abort();
    }
    std::vector<std::uint8_t> bytes;
    if (fontfromglyphs(glyphs, bytes, problem) && bytes.size() > FONT_MAX_BYTES) std::abort();
    return 0;
}
