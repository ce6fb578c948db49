#include "qvg/import/ftfont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <memory>
#include <vector>

#include "qvg/import/pcsymbols.h"

using namespace qvg::formats;

namespace {

struct FreeLibrary {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeFace {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

// One glyph's ink: its bits as 0/1 bytes, placed by its left bearing and its
// top above the baseline; advance in whole pixels.
struct Ink {
    bool present = false;
    int left = 0, top = 0, width = 0, rows = 0, advance = 0;
    std::vector<std::uint8_t> bits;
};

bool choosesize(FT_Face face, int pixels, std::string& problem) {
    if (FT_IS_SCALABLE(face)) {
        if (pixels <= 0) {
            problem = "a scalable font: give --size PIXELS";
            return false;
        }
        // A scalable font may also carry bitmaps made for this size; FreeType takes them.
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
            problem = "FreeType cannot set it to " + std::to_string(pixels) + " pixels";
            return false;
        }
        return true;
    }
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& strike = face->available_sizes[i];
        const int height = static_cast<int>((strike.y_ppem + 32) >> 6);
        if (pixels <= 0 || height == pixels || strike.height == pixels) return FT_Select_Size(face, i) == 0;
        sizes += (sizes.empty() ? "" : ", ") + std::to_string(height);
    }
    problem = "the font has no " + std::to_string(pixels) + "-pixel size" + (sizes.empty() ? "" : " (it has " + sizes + ")");
    return false;
}

Ink inkof(FT_Face face, std::uint32_t codepoint) {
    Ink ink;
    const FT_UInt index = FT_Get_Char_Index(face, codepoint);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return ink;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > 1024 || bitmap.rows > 1024) return ink;
    ink.present = true;
    ink.left = slot->bitmap_left;
    ink.top = slot->bitmap_top;
    // A glyph box without bits (a BDF glyph with no BITMAP lines) is one without ink.
    ink.width = bitmap.buffer ? static_cast<int>(bitmap.width) : 0;
    ink.rows = bitmap.buffer ? static_cast<int>(bitmap.rows) : 0;
    ink.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    ink.bits.assign(static_cast<std::size_t>(ink.width) * ink.rows, 0);
    for (int y = 0; y < ink.rows; ++y) {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < ink.width; ++x) {
            const bool set = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? glyphbit(row, x)
                             : bitmap.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] >= 128
                                                                       : false;
            ink.bits[static_cast<std::size_t>(y) * ink.width + x] = set ? 1 : 0;
        }
    }
    return ink;
}

}  // namespace

bool rasterisefont(const std::uint8_t* data, std::size_t size, int pixels, GlyphSet& glyphs, std::string& problem) {
    glyphs = GlyphSet{};
    FT_Library rawlibrary = nullptr;
    if (FT_Init_FreeType(&rawlibrary) != 0) {
        problem = "cannot start FreeType";
        return false;
    }
    std::unique_ptr<FT_LibraryRec_, FreeLibrary> library(rawlibrary);
    FT_Face rawface = nullptr;
    if (FT_New_Memory_Face(library.get(), data, static_cast<FT_Long>(size), 0, &rawface) != 0) {
        problem = FONT_NOT_READ;
        return false;
    }
    std::unique_ptr<FT_FaceRec_, FreeFace> face(rawface);
    FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE);  // else the font's own charmap stays
    if (!choosesize(face.get(), pixels, problem)) return false;

    std::vector<Ink> inks(FONT_GLYPHS);
    for (int code = 1; code < FONT_GLYPHS; ++code) inks[code] = inkof(face.get(), codepointof(code));

    // The line holds every glyph's ink, from the highest above the baseline to
    // the lowest below it. (Fonts' own line metrics often disagree with the
    // bitmaps they carry.)
    int ascent = 0, descent = 0;
    for (const Ink& ink : inks) {
        if (!ink.present || ink.rows == 0) continue;
        ascent = std::max(ascent, ink.top);
        descent = std::max(descent, ink.rows - ink.top);
    }
    const int height = std::max(0, ascent + descent);
    for (int code = 1; code < FONT_GLYPHS; ++code) {
        const Ink& ink = inks[code];
        if (!ink.present) continue;
        GlyphPicture& glyph = glyphs[code];
        glyph.width = std::max({ink.advance, ink.left + ink.width, 0});
        glyph.height = height;
        if (glyph.width > GLYPH_MAX_SIZE || glyph.height > GLYPH_MAX_SIZE) continue;  // refused by the font writer
        glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
        for (int y = 0; y < ink.rows; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const int gx = ink.left + x, gy = ascent - ink.top + y;
                // Ink left of the origin is cut: the glyph starts at its origin.
                if (gx < 0 || gx >= glyph.width || gy < 0 || gy >= glyph.height) continue;
                if (ink.bits[static_cast<std::size_t>(y) * ink.width + x])
                    glyph.pixels[static_cast<std::size_t>(gy) * glyph.width + gx] = 1;
            }
    }
    return true;
}
