#include "qvg/import/glyphs.h"

bool fontfromglyphs(const GlyphSet& glyphs, std::vector<std::uint8_t>& bytes, std::string& problem) {
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        const GlyphPicture& glyph = glyphs[code];
        if (glyph.width > GLYPH_MAX_SIZE || glyph.height > GLYPH_MAX_SIZE) {
            problem = "the glyph of code " + std::to_string(code) + " is " + std::to_string(glyph.width) + " x " +
                      std::to_string(glyph.height) + " pixels; a font file holds glyphs of at most 64 x 64";
            return false;
        }
    }
    const std::size_t size = fontfilesize(glyphs.data());
    if (size > FONT_MAX_BYTES) {
        problem = "the font would be " + std::to_string(size) + " bytes; a font file holds at most 65535";
        return false;
    }
    bytes = fontfilebytes(glyphs.data());
    return true;
}
