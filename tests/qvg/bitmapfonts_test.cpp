// Bitmap fonts: a small BDF font through FreeType (sizes it has and has not,
// glyphs placed on one baseline, the PC symbols by code point), and a console
// font whose glyphs make a font file past 65,535 bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/bytes.h"
#include "qvg/import/ftfont.h"
#include "qvg/import/glyphs.h"
#include "qvg/import/psf.h"

using namespace qvg::formats;

namespace {

// 'A' stands on the baseline, 'g' hangs one row below it, and the smiley
// (U+263A, code 1) fills the whole box.
const std::string BDF = R"(STARTFONT 2.1
FONT -qvg-fixture-medium-r-normal--8-80-75-75-c-60-iso10646-1
SIZE 8 75 75
FONTBOUNDINGBOX 6 8 0 -1
STARTPROPERTIES 4
FONT_ASCENT 7
FONT_DESCENT 1
CHARSET_REGISTRY "ISO10646"
CHARSET_ENCODING "1"
ENDPROPERTIES
CHARS 3
STARTCHAR A
ENCODING 65
SWIDTH 750 0
DWIDTH 6 0
BBX 5 7 0 0
BITMAP
20
50
88
F8
88
88
88
ENDCHAR
STARTCHAR g
ENCODING 103
SWIDTH 625 0
DWIDTH 5 0
BBX 4 4 0 -1
BITMAP
70
90
70
E0
ENDCHAR
STARTCHAR smiley
ENCODING 9786
SWIDTH 750 0
DWIDTH 6 0
BBX 6 8 0 -1
BITMAP
78
84
B4
84
CC
B4
84
78
ENDCHAR
ENDFONT
)";

std::string rows(const GlyphPicture& glyph) {
    std::string text;
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) text += glyph.pixels[y * glyph.width + x] ? '#' : '.';
        text += '\n';
    }
    return text;
}

TEST(BitmapFonts, BdfGlyphsStandOnOneBaseline) {
    const std::vector<std::uint8_t> bytes(BDF.begin(), BDF.end());
    GlyphSet glyphs;
    std::string problem;
    ASSERT_TRUE(rasterisefont(bytes.data(), bytes.size(), 0, glyphs, problem)) << problem;
    EXPECT_EQ(rows(glyphs['A']), "..#...\n.#.#..\n#...#.\n#####.\n#...#.\n#...#.\n#...#.\n......\n");
    EXPECT_EQ(rows(glyphs['g']), ".....\n.....\n.....\n.....\n.###.\n#..#.\n.###.\n###..\n");
    EXPECT_EQ(rows(glyphs[1]), ".####.\n#....#\n#.##.#\n#....#\n##..##\n#.##.#\n#....#\n.####.\n");
    EXPECT_EQ(glyphs['B'].width, 0);  // a code the font lacks stays empty
    ASSERT_TRUE(rasterisefont(bytes.data(), bytes.size(), 8, glyphs, problem)) << problem;
    EXPECT_FALSE(rasterisefont(bytes.data(), bytes.size(), 12, glyphs, problem));
    EXPECT_EQ(problem, "the font has no 12-pixel size (it has 8)");
}

TEST(BitmapFonts, FontPastTheFileSizeIsRefused) {
    // PSF 2, 128 glyphs of 64 x 64: 127 records of 516 bytes do not fit 65,535.
    const std::uint32_t header[8] = {0x864AB572, 0, 32, 0, 128, 512, 64, 64};
    std::vector<std::uint8_t> psf(32 + 128 * 512, 0xAA);
    for (int i = 0; i < 8; ++i) putle32(psf.data() + 4 * i, header[i]);
    ConsoleFont font;
    std::string problem;
    ASSERT_TRUE(readpsf(psf.data(), psf.size(), font, problem)) << problem;
    std::vector<std::uint8_t> vgf;
    EXPECT_FALSE(fontfromglyphs(psfglyphs(font), vgf, problem));
    EXPECT_EQ(problem, "the font would be 65809 bytes; a font file holds at most 65535");
    putle32(psf.data() + 24, 65);  // one row more than a glyph may have
    EXPECT_FALSE(readpsf(psf.data(), psf.size(), font, problem));
    EXPECT_NE(problem.find("at most 64 x 64"), std::string::npos) << problem;
}

}  // namespace
