/*
 * Holds glyphs to the limits of a font file: first each glyph's size, then the size of the whole
 * file, and only then are the bytes built.
 */
#include "qvg/import/glyphs.h"

#include "qvg/render/sizetext.h"

using namespace qvg::formats;

// Only the upper bound is tested, so an empty glyph passes; problem is written on refusal alone.
bool glyphfits(const std::string& subject, long long width, long long height, std::string& problem) {
    if (width <= GLYPH_MAX_SIZE && height <= GLYPH_MAX_SIZE) return true;
    problem = subject + " " + sizetext(width, height) + " pixels; a font file holds glyphs of at most 64 x 64";
    return false;
}

bool fontfromglyphs(const GlyphSet& glyphs, std::vector<std::uint8_t>& bytes, std::string& problem) {
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        const GlyphPicture& glyph = glyphs[code];
        if (!glyphfits("the glyph of code " + std::to_string(code) + " is", glyph.width, glyph.height, problem))
            return false;
    }
    // The size is worked out beforehand, so a font too large leaves bytes untouched.
    const std::size_t size = fontfilesize(glyphs.data());
    if (size > FONT_MAX_BYTES) {
        problem = "the font would be " + std::to_string(size) + " bytes; a font file holds at most 65535";
        return false;
    }
    bytes = fontfilebytes(glyphs.data());
    return true;
}
