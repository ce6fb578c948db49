// The console font reader on arbitrary bytes, plain or gzip-compressed: a font
// it accepts gives glyphs of its own cell size, and a font file when they fit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "qvg/import/glyphs.h"
#include "qvg/import/psf.h"

using namespace qvg::formats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ConsoleFont font;
    std::string problem;
    if (!readpsf(data, size, font, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    if (font.bitmaps.size() != font.glyphcount * font.glyphbytes) std::abort();
    const GlyphSet glyphs = psfglyphs(font);
    for (const GlyphPicture& glyph : glyphs) {
        if (glyph.width == 0) continue;
        if (glyph.width != font.width || glyph.height != font.height ||
            glyph.pixels.size() != static_cast<std::size_t>(glyph.width) * glyph.height)
            std::abort();
    }
    std::vector<std::uint8_t> bytes;
    if (fontfromglyphs(glyphs, bytes, problem) && bytes.size() > FONT_MAX_BYTES) std::abort();
    return 0;
}
