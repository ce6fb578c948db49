// Fonts nobody here wrote: two Debian console fonts (PSF 1 and PSF 2) and a
// FreeType font, each converted to a font file and drawn back with the
// toolkit's text output, pixel for pixel against the source's own bitmaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvg/import/ftfont.h"
#include "qvg/import/glyphs.h"
#include "qvg/import/pcsymbols.h"
#include "qvg/import/psf.h"
#include "tests/qvg/consolefont.h"
#include "tests/support/cli.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

const std::string CONSOLEFONTS = "/usr/share/consolefonts/";

std::vector<std::uint8_t> fontfile(const GlyphSet& glyphs) {
    std::vector<std::uint8_t> bytes;
    std::string problem;
    EXPECT_TRUE(fontfromglyphs(glyphs, bytes, problem)) << problem;
    return bytes;
}

std::vector<std::uint8_t> fromconsolefont(const std::string& path) {
    const std::vector<std::uint8_t> bytes = readbytes(path);
    ConsoleFont font;
    std::string problem;
    EXPECT_TRUE(readpsf(bytes.data(), bytes.size(), font, problem)) << path << ": " << problem;
    return fontfile(psfglyphs(font));
}

// Draws each code's glyph's set pixels at the top left with drawtext and compares it with
// the reference's glyph of the same code point; codes the reference lacks
// must come out empty. Returns how many codes had a glyph.
int comparedrawn(const std::vector<std::uint8_t>& vgf, const ReferenceFont& reference, int firstcode, int lastcode) {
    graphicsmode();
    const FontImage font = fontimage(vgf);
    textforecolor(1);
    textbackcolor(0);
    texttransparency(0);
    int present = 0;
    for (int code = firstcode; code <= lastcode; ++code) {
        clearscreen(7);
        const char text[2] = {static_cast<char>(code), 0};
        drawtext(0, 0, text, &font);
        const auto found = reference.glyphof.find(codepointof(code));
        if (found == reference.glyphof.end()) {
            EXPECT_EQ(textx, 0) << "code " << code << " should be empty";
            continue;
        }
        ++present;
        EXPECT_EQ(textx, reference.width) << "advance of code " << code;
        for (int y = 0; y < reference.height + 1; ++y)
            for (int x = 0; x < reference.width + 1; ++x) {
                const bool inside = x < reference.width && y < reference.height;
                const int expected = inside && reference.set(found->second, x, y) ? 1 : 7;
                if (readpixel(x, y) != expected) {
                    ADD_FAILURE() << "code " << code << " at (" << x << ", " << y << ") is " << readpixel(x, y);
                    return -1;
                }
            }
    }
    textmode();
    return present;
}

TEST(RealFonts, ConsoleFontsDrawAsTheirBitmaps) {
    TempDir dir;
    // PSF 1 with 512 glyphs, and PSF 2 with glyphs 10 pixels wide.
    for (const char* name : {"Uni2-VGA16.psf.gz", "Uni3-Terminus20x10.psf.gz"}) {
        SCOPED_TRACE(name);
        const ReferenceFont reference = referencefont(CONSOLEFONTS + name, dir.path());
        ASSERT_GT(reference.width, 0);
        const std::vector<std::uint8_t> vgf = fromconsolefont(CONSOLEFONTS + name);
        EXPECT_EQ(comparedrawn(vgf, reference, 32, 126), 95);
        EXPECT_GE(comparedrawn(vgf, reference, 1, 31) + comparedrawn(vgf, reference, 127, 127), 10);
    }
}

TEST(RealFonts, UncompressedConsoleFontReadsAsTheGzippedOne) {
    TempDir dir;
    referencefont(CONSOLEFONTS + "Uni3-Terminus20x10.psf.gz", dir.path());
    EXPECT_EQ(fromconsolefont(dir.file("reference.psf")), fromconsolefont(CONSOLEFONTS + "Uni3-Terminus20x10.psf.gz"));
}

// Unicode tables with sequences (a glyph for a letter and its combining mark):
// a sequence names no single code point, so only the plain entries count.
TEST(RealFonts, UnicodeTableSequencesNameNoCodePoint) {
    // Glyph 0: U+0041, then the sequence U+0042 U+0301; glyph 1: U+0042; glyph 2: U+00E9.
    std::vector<std::uint8_t> psf1 = {0x36, 0x04, 0x06, 1};
    psf1.resize(4 + 256, 0);
    for (std::uint16_t value : {0x0041, 0xFFFE, 0x0042, 0x0301, 0xFFFF, 0x0042, 0xFFFF, 0x00E9, 0xFFFF})
        psf1.insert(psf1.end(), {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)});
    std::vector<std::uint8_t> psf2 = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0,
                                      3,    0,    0,    0,    1, 0, 0, 0, 1,  0, 0, 0, 8, 0, 0, 0};
    psf2.insert(psf2.end(), {0, 0, 0});
    psf2.insert(psf2.end(), {0x41, 0xFE, 0x42, 0xCC, 0x81, 0xFF, 0x42, 0xFF, 0xC3, 0xA9, 0xFF});
    for (const auto& bytes : {psf1, psf2}) {
        ConsoleFont font;
        std::string problem;
        ASSERT_TRUE(readpsf(bytes.data(), bytes.size(), font, problem)) << problem;
        EXPECT_EQ(psfglyph(font, 0x41), 0);
        EXPECT_EQ(psfglyph(font, 0x42), 1);
        EXPECT_EQ(psfglyph(font, 0x301), -1);
        EXPECT_EQ(psfglyph(font, 0xE9), 2);
    }
}

TEST(RealFonts, PcSymbolsByCodePoint) {
    const std::pair<int, std::uint32_t> symbols[] = {{1, 0x263A}, {3, 0x2665}, {6, 0x2660}, {13, 0x266A},
                                                     {24, 0x2191}, {27, 0x2190}, {65, 'A'}, {127, 0x2302}};
    for (auto [code, point] : symbols) EXPECT_EQ(codepointof(code), point) << code;
    EXPECT_EQ(codepointof(0), 0u);
}

// Terminus as a TrueType font with bitmaps (fonts-terminus) against Terminus
// as a console font (console-setup-linux): two packages, one design.
TEST(RealFonts, FreeTypeFontDrawsAsTheSameDesignsConsoleFont) {
    TempDir dir;
    const std::vector<std::uint8_t> ttf = readbytes("/usr/share/fonts/truetype/terminus/TerminusTTF-4.46.0.ttf");
    GlyphSet glyphs;
    std::string problem;
    ASSERT_TRUE(rasterisefont(ttf.data(), ttf.size(), 16, glyphs, problem)) << problem;
    const ReferenceFont reference = referencefont(CONSOLEFONTS + "Uni2-Terminus16.psf.gz", dir.path());
    // The tilde is drawn differently by the two releases.
    EXPECT_EQ(comparedrawn(fontfile(glyphs), reference, 32, 125), 94);
}

TEST(RealFonts, ScalableFontNeedsASizeAndStaysOneBit) {
    const std::vector<std::uint8_t> ttf = readbytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    GlyphSet glyphs;
    std::string problem;
    EXPECT_FALSE(rasterisefont(ttf.data(), ttf.size(), 0, glyphs, problem));
    EXPECT_NE(problem.find("--size"), std::string::npos) << problem;
    ASSERT_TRUE(rasterisefont(ttf.data(), ttf.size(), 12, glyphs, problem)) << problem;
    std::vector<std::uint8_t> vgf;
    ASSERT_TRUE(fontfromglyphs(glyphs, vgf, problem)) << problem;
    EXPECT_GT(glyphs['W'].width, glyphs['i'].width);
    EXPECT_EQ(glyphs['A'].height, glyphs['g'].height);
    for (int code = 32; code < 127; ++code)
        for (std::uint8_t p : glyphs[code].pixels) ASSERT_LE(p, 1);
    ASSERT_TRUE(rasterisefont(ttf.data(), ttf.size(), 64, glyphs, problem)) << problem;
    EXPECT_FALSE(fontfromglyphs(glyphs, vgf, problem));
    EXPECT_NE(problem.find("at most 64 x 64"), std::string::npos) << problem;
}

}  // namespace
