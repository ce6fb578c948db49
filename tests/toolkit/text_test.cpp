// Text output: the ROM set and fonts, the three transparency modes, pixel and
// grid positions, clipping, drawcolor, and fonts that lie about their layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "formats/font.h"
#include "platform/pc/video/romfont.h"
#include "tests/support/cli.h"
#include "tests/toolkit/surface.h"
#include "tests/toolkit/testfont.h"
#include "tests/toolkit/textreference.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

// Also the marker in inked and paint for a pixel that is left alone, so it must differ from FORE,
// BACK and BEFORE.
constexpr std::uint8_t PAPER = 99;
constexpr std::uint8_t FORE = 10;
constexpr std::uint8_t BACK = 20;
constexpr std::uint8_t BEFORE = 77;  // drawcolor before each drawing

using Screen = std::vector<std::uint8_t>;
// A copy of the surface, so later drawing does not change it.
Screen screen() { return {screenbase, screenbase + SCREEN_BYTES}; }
void putscreen(const Screen& s) { std::memcpy(screenbase, s.data(), SCREEN_BYTES); }

// A background on which misplaced pixels show. The pixel to the right differs by 7 and the one
// below by 2240 + 1, which is 193 in a byte, so a shift by one column or one row changes the
// values.
Screen patterned() {
    Screen s(SCREEN_BYTES);
    for (int i = 0; i < SCREEN_BYTES; ++i) s[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
    return s;
}

::testing::AssertionResult samescreen(const Screen& expected) {
    int differ = 0;
    std::ostringstream first;
    for (int i = 0; i < SCREEN_BYTES; ++i)
        if (screenbase[i] != expected[i] && differ++ == 0)
            first << "(" << i % 320 << ", " << i / 320 << ") is " << int(screenbase[i]) << ", expected "
                  << int(expected[i]);
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, first " << first.str();
}

// The colour a glyph pixel takes under mode, or PAPER where it is left alone.
std::uint8_t inked(bool set, int mode) {
    // Mode 1 leaves set pixels alone and mode 0 leaves clear ones alone. Any other mode paints
    // both, FORE for set and BACK for clear.
    if (set) return mode == 1 ? PAPER : FORE;
    return mode == 0 ? PAPER : BACK;
}

// A pixel of an expected screen; PAPER means left as it is.
void paint(Screen& s, int x, int y, std::uint8_t colour) {
    // This clips to the 320 x 200 surface only and knows nothing of setclip. Tests with a smaller
    // clip rectangle compare against referencedrawtext instead.
    if (colour != PAPER && x >= 0 && x < 320 && y >= 0 && y < 200) s[y * 320 + x] = colour;
}

// A screen with the 8 x 8 ROM glyph of code painted at (x, y) under mode.
Screen withromglyph(Screen s, int code, int x, int y, int mode) {
    // The top bit of each ROM byte is the leftmost pixel, hence 0x80 >> j.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            paint(s, x + j, y + i, inked((romfont[code][i] & (0x80 >> j)) != 0, mode));
    return s;
}

// The same for a test glyph: its painted cell is rowbits wide (at least 8).
Screen withtestglyph(Screen s, const TestGlyph& glyph, int x, int y, int mode) {
    // Rows are stored in whole bytes and the padding is painted as well: width 5 gives a cell of
    // 8, widths 9 and 12 give 16. Width 0 still counts as one byte, as glyphrowbytes has it.
    const int cell = glyph.width == 0 ? 8 : rowbits(glyph.width);
    for (int i = 0; i < static_cast<int>(glyph.rows.size()); ++i)
        for (int j = 0; j < cell; ++j) {
            const std::string& row = glyph.rows[i];
            // Columns past the width or past a short row string are clear pixels, so they take
            // BACK in every mode but 0.
            const bool set = j < glyph.width && j < static_cast<int>(row.size()) && row[j] == '#';
            paint(s, x + j, y + i, inked(set, mode));
        }
    return s;
}

// The widths 5, 9, 3 and 12 are what the textx sums in the tests below are made of. None is a
// multiple of 8, so the painted cell is wider than the advance each time.
const TestGlyph LETTER_A{5, {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}};
const TestGlyph WIDE{9, {"#.......#", ".#.....#.", "..#####.."}};
const TestGlyph NARROW{3, {"###", "#.#", "###", "..#"}};
const TestGlyph TALL_BAR{12, {"############", "#..........#", "############"}};

// Built on the first call and the same vector from then on. Callers rely on that when they take
// begin() and end() from two separate calls.
const std::vector<std::uint8_t>& testfont() {
    static const auto font = buildfont({{'a', LETTER_A}, {'w', WIDE}, {'n', NARROW}, {'t', TALL_BAR}});
    return font;
}

// Puts the text settings and the surface into a known state. Tests also call SetUp themselves to
// start afresh between cases, so it must work when repeated. It names no transparency mode, grid
// mode or clip rectangle, yet tests that leave these alone expect both colours drawn, pixel
// positions and the full surface, even after a test that changed them.
class TextOutput : public ::testing::Test {
protected:
    void SetUp() override {
        graphicsmode();
        clearscreen(PAPER);
        textforecolor(FORE);
        textbackcolor(BACK);
        textx = texty = 0;
        cursorrows(0, 0);
        setcursorpolls(0);
        // BEFORE is neither text colour, so a test can tell that no pixel was coloured at all from
        // a last pixel in FORE or BACK.
        setdrawcolor(BEFORE);
        // Taken after clearscreen, as the tests build their expected screens on it.
        blank = screen();
    }
    FontImage font() const { return fontimage(testfont()); }
    Screen blank;
};

TEST_F(TextOutput, ATwoCharacterStringStepsEightPixelsAGlyph) {
    // H covers columns 10 to 17 and i covers 18 to 25, which leaves textx at 26.
    drawtext(10, 4, "Hi");
    EXPECT_TRUE(samescreen(withromglyph(withromglyph(blank, 'H', 10, 4, 2), 'i', 18, 4, 2)));
    EXPECT_EQ(textx, 26);
    EXPECT_EQ(texty, 4);
}

TEST_F(TextOutput, AnEmptyStringDrawsNothingAndLeavesTextxAtX) {
    // A value other than 30, so that the check below shows drawtext setting textx even when there
    // is nothing to draw.
    textx = 5;
    drawtext(30, 40, "");
    EXPECT_TRUE(samescreen(blank));
    EXPECT_EQ(textx, 30);
    EXPECT_EQ(texty, 40);
    EXPECT_EQ(drawcolor, BEFORE);
}

TEST_F(TextOutput, TransparencyModesDecideWhichPixelsAreDrawnAndLeaveTheLastColour) {
    struct Case {
        int mode;
        int code;
        std::uint8_t drawcolor;
    };
    // The third value is the colour of the last pixel that the mode does not skip. For code 8 in
    // mode 1 the final pixel is set and skipped, so the last clear pixel before it leaves BACK. A
    // blank in mode 0 has every pixel skipped and drawcolor stays BEFORE.
    const Case cases[] = {
        {0, 'A', FORE},  {1, 'A', BACK},  {2, 'A', BACK},  {7, 'A', BACK},      // bottom-right pixel of A is clear
        {0, ' ', BEFORE}, {1, ' ', BACK}, {2, ' ', BACK},  {-3, ' ', BACK},     // a glyph without set pixels
        {2, 8, FORE},    {1, 8, BACK},    {0, 8, FORE},                         // the last pixel is set
    };
    for (const Case& c : cases) {
        SetUp();
        texttransparency(static_cast<std::int16_t>(c.mode));
        EXPECT_EQ(drawchar(static_cast<std::int16_t>(c.code), 100, 50), 8);
        // Modes 7 and -3 must look like mode 2, so every mode but 0 and 1 is compared with that
        // drawing.
        EXPECT_TRUE(samescreen(withromglyph(blank, c.code, 100, 50, c.mode == 0 || c.mode == 1 ? c.mode : 2)))
            << "mode " << c.mode << " code " << c.code;
        EXPECT_EQ(drawcolor, c.drawcolor) << "mode " << c.mode << " code " << c.code;
    }
}

TEST_F(TextOutput, SettingsTakeTheLowByteAndGridModeIsOnOrOff) {
    // Colours are cut to a byte: 0x1234 becomes 0x34 and -1 becomes 255. The cursor settings are
    // kept whole, since -2 and 300 come back unchanged.
    textforecolor(0x1234);
    textbackcolor(-1);
    texttransparency(7);
    cursorrows(6, -2);
    setcursorpolls(300);
    EXPECT_EQ(textfore, 0x34);
    EXPECT_EQ(textback, 255);
    EXPECT_EQ(texttrans, 7);
    EXPECT_EQ(cursortop, 6);
    EXPECT_EQ(cursorbottom, -2);
    EXPECT_EQ(cursorpolls, 300);
    textgridmode(5);
    EXPECT_EQ(textgrid, 1);
    textgridmode(0);
    EXPECT_EQ(textgrid, 0);
}

TEST_F(TextOutput, GridModePutsEachByteInTheNextCellAndSkipsCellsOutsideTheGrid) {
    textgridmode(1);
    drawtext(38, 2, "ABCDE");
    Screen expected = blank;
    // Cells count from 1, so column 38 starts at pixel (38 - 1) * 8 = 296 and row 2 at pixel 8. A,
    // B and C fill columns 38 to 40, and D and E fall past the last column. With the ROM set textx
    // stays at the starting column.
    for (int i = 0; i < 3; ++i) expected = withromglyph(expected, 'A' + i, 296 + 8 * i, 8, 2);
    EXPECT_TRUE(samescreen(expected));
    EXPECT_EQ(textx, 38);

    // Column 0 is outside the grid, so X is skipped but still uses up its cell. Y lands in column
    // 1, at pixel 0.
    drawtext(0, 3, "XY");
    EXPECT_TRUE(samescreen(withromglyph(expected, 'Y', 0, 16, 2)));
    EXPECT_EQ(textx, 0);
    EXPECT_EQ(texty, 3);
}

TEST_F(TextOutput, GridCellsOutsideTheGridDrawNothingButAdvance) {
    const FontImage f = font();
    textgridmode(1);
    // The grid is 40 columns by 25 rows. The points lie one step past its right, left and bottom
    // edges, then at the ends of the 16-bit range. The glyph's width is returned all the same.
    for (auto [x, y] : {Point{41, 1}, Point{0, 5}, Point{3, 26}, Point{-32768, 1}, Point{1, 32767}}) {
        EXPECT_EQ(drawchar('A', static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)), 8);
        EXPECT_EQ(drawchar('a', static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), &f), 5);
    }
    EXPECT_TRUE(samescreen(blank));
    EXPECT_EQ(drawcolor, BEFORE);
}

TEST_F(TextOutput, AFontGlyphPaintsItsWholeCellAndAdvancesByItsWidth) {
    const FontImage f = font();
    EXPECT_EQ(drawchar('a', 100, 50, &f), 5);
    // The letter is 5 wide but its cell is 8, so 8 * 7 pixels change while textx would move by
    // only 5.
    EXPECT_EQ(pointsof(PAPER).size(), static_cast<std::size_t>(SCREEN_BYTES - 8 * 7));
    EXPECT_TRUE(samescreen(withtestglyph(blank, LETTER_A, 100, 50, 2)));

    // At 313 the cell would reach column 320: the part on the surface is drawn
    // and nothing spills into the next row.
    SetUp();
    EXPECT_EQ(drawchar('a', 313, 50, &f), 5);
    EXPECT_TRUE(samescreen(withtestglyph(blank, LETTER_A, 313, 50, 2)));
    // Columns 313 to 319 are on the surface, 7 of the cell's 8.
    EXPECT_EQ(pointsof(PAPER).size(), static_cast<std::size_t>(SCREEN_BYTES - 7 * 7));
}

TEST_F(TextOutput, AStringInAFontIsDrawnPixelForPixel) {
    const FontImage f = font();
    for (int mode : {0, 1, 2}) {
        SetUp();
        texttransparency(static_cast<std::int16_t>(mode));
        drawtext(20, 30, "awnta", &f);
        // Each glyph starts where the widths before it end: 20, 25, 34, 37 and 49, and the last
        // one ends at 54. The cells are wider than that and overlap, so the expected screen has to
        // be painted in string order: in mode 2 the w covers part of the padding of the first a.
        Screen expected = withtestglyph(blank, LETTER_A, 20, 30, mode);
        expected = withtestglyph(expected, WIDE, 25, 30, mode);
        expected = withtestglyph(expected, NARROW, 34, 30, mode);
        expected = withtestglyph(expected, TALL_BAR, 37, 30, mode);
        expected = withtestglyph(expected, LETTER_A, 49, 30, mode);
        EXPECT_TRUE(samescreen(expected)) << "mode " << mode;
        EXPECT_EQ(textx, 54);
    }
}

TEST_F(TextOutput, AnEmptyGlyphDrawsNothingAndAdvancesNothing) {
    const FontImage f = font();
    texttransparency(2);
    // The test font gives b no glyph, so its record has width 0 and height 0. This differs from a
    // ROM blank, which has pixels to paint and advances 8.
    EXPECT_EQ(drawchar('b', 100, 50, &f), 0);
    drawtext(60, 60, "bbb", &f);
    EXPECT_EQ(textx, 60);
    EXPECT_TRUE(samescreen(blank));
    EXPECT_EQ(drawcolor, BEFORE);
}

TEST_F(TextOutput, GridModeWithAFontDrawsAtTheCellsTopLeftOneCellPerByteAndStepsByTheWidths) {
    const FontImage f = font();
    textgridmode(1);
    drawtext(3, 2, "an", &f);
    EXPECT_TRUE(samescreen(withtestglyph(withtestglyph(blank, LETTER_A, 16, 8, 2), NARROW, 24, 8, 2)));
    // textx starts as a column and grows by pixel widths, so 3 + 5 + 3 = 11 is not the column
    // where the next glyph would go. The cells come from the byte's index in the string instead.
    EXPECT_EQ(textx, 3 + 5 + 3);
    EXPECT_EQ(drawchar('a', 41, 1, &f), 5);  // outside: nothing, but the width
    // The last cell of the grid, with its top left at pixel (312, 192). The earlier glyphs are
    // still on the surface and so are part of the expected screen.
    EXPECT_EQ(drawchar('a', 40, 25, &f), 5);
    EXPECT_TRUE(samescreen(withtestglyph(withtestglyph(withtestglyph(blank, LETTER_A, 16, 8, 2), NARROW, 24, 8, 2),
                                         LETTER_A, 312, 192, 2)));

    // Bytes past the grid draw nothing but still move textx by their widths;
    // an empty glyph and a byte above 127 do not move it.
    SetUp();
    textgridmode(1);
    drawtext(39, 3, "ab\xC8nw", &f);
    EXPECT_TRUE(samescreen(withtestglyph(blank, LETTER_A, 304, 16, 2)));
    EXPECT_EQ(textx, 39 + 5 + 3 + 9);
    // The a falls in column 0 and is not drawn, but its width of 5 still counts; b adds 0.
    drawtext(0, 3, "ab", &f);
    EXPECT_EQ(textx, 5);
}

TEST_F(TextOutput, BytesAbove127DrawNothingAndAdvanceAsABlank) {
    const FontImage f = font();
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // escape. The high byte takes 8 pixels in the ROM set, which puts B at 26.
    drawtext(10, 10, "A\xC8" "B");
    EXPECT_TRUE(samescreen(withromglyph(withromglyph(blank, 'A', 10, 10, 2), 'B', 26, 10, 2)));
    EXPECT_EQ(textx, 34);

    SetUp();
    drawtext(10, 10, "\x80\xFF");
    EXPECT_EQ(textx, 26);
    // 0xE1 is the code of a with the top bit set, so dropping that bit would draw a second a. In a
    // font a high byte has no width: 10 + 5 + 3 = 18.
    drawtext(10, 10, "a\xE1\x80n", &f);
    EXPECT_EQ(textx, 18);
    EXPECT_TRUE(samescreen(withtestglyph(withtestglyph(blank, LETTER_A, 10, 10, 2), NARROW, 15, 10, 2)));
    for (std::int16_t code : {-1, -128, 128, 200, 32767}) {
        EXPECT_EQ(drawchar(code, 0, 0), 8);
        EXPECT_EQ(drawchar(code, 0, 0, &f), 0);
    }
    // The strings above have changed drawcolor, so it is set again before checking that high bytes
    // leave it alone.
    setdrawcolor(BEFORE);
    drawtext(0, 0, "\xC1\xC2");
    EXPECT_EQ(drawcolor, BEFORE);
}

TEST_F(TextOutput, TextwidthIsWhatDrawtextAdvancesInPixelMode) {
    const FontImage f = font();
    // 16 bytes end in the middle of the table offset, which takes up bytes 15 and 16. No glyph can
    // be found, so every width is 0.
    std::vector<std::uint8_t> shortfont(testfont().begin(), testfont().begin() + 16);
    const FontImage broken = fontimage(shortfont);
    struct Case {
        const char* text;
        const FontImage* font;
        long width;
    };
    // A null font means the ROM set, where each byte counts 8, even one above 127. In the test
    // font awnta is 5 + 9 + 3 + 12 + 5 = 34, while the high byte and the missing b add nothing.
    const Case cases[] = {{"", nullptr, 0},      {"abc", nullptr, 24},  {"a\xC8", nullptr, 16}, {"awnta", &f, 34},
                          {"a\xC8n", &f, 8},     {"bbb", &f, 0},        {"awn", &broken, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(textwidth(c.text, c.font), c.width) << c.text;
        textgridmode(1);  // grid mode does not change the pixel width
        EXPECT_EQ(textwidth(c.text, c.font), c.width) << c.text;
        // Grid mode has to be off again here, because only in pixel mode does drawtext move textx
        // by the sum that textwidth returns.
        textgridmode(0);
        drawtext(7, 100, c.text, c.font);
        EXPECT_EQ(textx, 7 + c.width) << c.text;
    }
}

// A record appended after the table, its bitmap ending on the image's last byte.
std::vector<std::uint8_t> fontwithlastglyph() {
    std::vector<std::uint8_t> font = testfont();
    // Taken before the insert, when the size is still the offset at which the new record will
    // start.
    const auto record = static_cast<std::uint16_t>(font.size());
    // Width 8 and height 2, low byte first, then one byte for each row: all set, then only the two
    // outer pixels.
    const std::uint8_t glyph[] = {8, 0, 2, 0, 0xFF, 0x81};
    font.insert(font.end(), std::begin(glyph), std::end(glyph));
    putle16(&font[getle16(&font[FONT_TABLE_FIELD]) + 2 * 'z'], record);
    return font;
}

TEST_F(TextOutput, AGlyphThatWouldBeReadFromOutsideTheImageDrawsNothingAndAdvancesNothing) {
    const std::vector<std::uint8_t> whole = fontwithlastglyph();
    const std::uint16_t table = getle16(&whole[FONT_TABLE_FIELD]);
    // A copy of the whole font with one 16-bit field overwritten, so each case breaks a single
    // thing.
    auto patched = [&](std::size_t at, std::uint16_t value) {
        std::vector<std::uint8_t> font = whole;
        putle16(&font[at], value);
        return font;
    };
    auto entryof = [&](int code) { return getle16(&whole[table + 2 * code]); };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int code;
    };
    // Several cases miss by a single byte. With the table at size - 255, the entry for 127 starts
    // on the image's last byte and needs two. A record at size - 3 lacks one byte of its 4-byte
    // header. The z record is the last 6 bytes, so size - 6 is its width field; 65535 there means
    // 9 bytes a row, or 18 where only 2 are left.
    const std::vector<Case> cases = {
        {"too short for the table offset", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 16), 'a'},
        {"table past the end", patched(FONT_TABLE_FIELD, 65535), 'a'},
        {"table entry past the end", patched(FONT_TABLE_FIELD, static_cast<std::uint16_t>(whole.size() - 255)), 127},
        {"record header past the end", patched(table + 2 * 'a', static_cast<std::uint16_t>(whole.size() - 3)), 'a'},
        {"bitmap taller than the image", patched(entryof('a') + 2, 60000), 'a'},
        {"bitmap wider than the image", patched(whole.size() - 6, 65535), 'z'},
        {"last glyph one byte short", std::vector<std::uint8_t>(whole.begin(), whole.end() - 1), 'z'},
    };
    for (const Case& c : cases) {
        SetUp();
        // An exact-size copy, so that any read past its end is caught.
        const std::vector<std::uint8_t> image(c.bytes);
        const FontImage f = fontimage(image);
        EXPECT_EQ(drawchar(static_cast<std::int16_t>(c.code), 100, 50, &f), 0) << c.what;
        EXPECT_TRUE(samescreen(blank)) << c.what;
        EXPECT_EQ(drawcolor, BEFORE) << c.what;
    }
    // The undamaged font must still draw z, whose bitmap ends exactly at the end of the image.
    // This shows that the length check is not one byte too strict.
    const FontImage f = fontimage(whole);
    EXPECT_EQ(drawchar('z', 100, 50, &f), 8);
    EXPECT_TRUE(samescreen(withtestglyph(blank, {8, {"########", "#......#"}}, 100, 50, 2)));
}

// Far positions and an empty clip rectangle on a surface with guard bytes
// around it: nothing is written outside the clip rectangle, ever.
TEST_F(TextOutput, NothingIsWrittenOutsideTheClipRectangle) {
    // 70000 bytes are a little over 218 rows, so writes up to that far above or below the surface
    // land in memory that is checked.
    constexpr int GUARD = 70000;
    std::vector<std::uint8_t> memory(GUARD + SCREEN_BYTES + GUARD, PAPER);
    std::uint8_t* const surface = screenbase;
    screenbase = memory.data() + GUARD;
    const FontImage f = font();
    const std::int16_t far[] = {-32768, -32700, -100, -8, -4, 0, 100, 313, 319, 320, 32700, 32767};
    struct Clip {
        int left, top, right, bottom;
    };
    // The first two rectangles end before they begin, so no pixel is inside them and every byte
    // must remain PAPER. For the others only the outside is checked here; the next test compares
    // what is drawn inside.
    for (Clip clip : {Clip{0, 0, -5, -5}, Clip{100, 50, 20, 10}, Clip{0, 0, 319, 199}, Clip{50, 40, 60, 45}}) {
        std::fill(memory.begin(), memory.end(), PAPER);
        setclip(static_cast<std::int16_t>(clip.left), static_cast<std::int16_t>(clip.top),
                static_cast<std::int16_t>(clip.right), static_cast<std::int16_t>(clip.bottom));
        for (int mode : {0, 1, 2})
            for (std::int16_t x : far)
                for (std::int16_t y : far) {
                    texttransparency(static_cast<std::int16_t>(mode));
                    drawtext(x, y, "aAtw", &f);
                    drawtext(x, y, "aAtw");
                }
        for (int i = 0; i < static_cast<int>(memory.size()); ++i) {
            // Division truncates towards zero, so the byte 5 before the surface gives x = -5 and y
            // = 0. The range test on i rules out the guard bytes without depending on these
            // values.
            const int x = (i - GUARD) % 320, y = (i - GUARD) / 320;
            const bool inside = i >= GUARD && i < GUARD + SCREEN_BYTES && x >= clip.left && x <= clip.right &&
                                y >= clip.top && y <= clip.bottom;
            if (!inside) {
                ASSERT_EQ(memory[i], PAPER) << "byte " << i - GUARD << " of the surface";
            }
        }
    }
    // A glyph clipped away entirely still leaves the colour of its last pixel.
    setclip(0, 0, -5, -5);
    setdrawcolor(BEFORE);
    texttransparency(0);
    drawchar('A', 100, 50);
    EXPECT_EQ(drawcolor, FORE);
    screenbase = surface;
}

// Every position around the edges, every mode, both character sets and three
// clip rectangles against the pixel-by-pixel drawing.
TEST_F(TextOutput, MatchesDrawingPixelByPixelAroundTheEdges) {
    const FontImage f = font();
    const Screen start = patterned();
    // The positions straddle each edge of the surface and of the glyph cells. 52 and 42 start
    // inside the small 50..60 by 40..45 clip rectangle, which cuts the glyphs on the right and at
    // the bottom.
    const std::int16_t xs[] = {-12, -8, -7, -1, 0, 1, 52, 308, 312, 313, 319, 320};
    const std::int16_t ys[] = {-8, -7, -1, 0, 1, 42, 192, 193, 199, 200};
    struct Clip {
        std::int16_t left, top, right, bottom;
    };
    for (Clip clip : {Clip{0, 0, 319, 199}, Clip{50, 40, 60, 45}, Clip{3, 2, 316, 197}})
        for (int grid : {0, 1})
            for (int mode : {0, 1, 2})
                for (std::int16_t x : xs)
                    for (std::int16_t y : ys)
                        for (const FontImage* font : {static_cast<const FontImage*>(nullptr), &f}) {
                            setclip(clip.left, clip.top, clip.right, clip.bottom);
                            textgridmode(static_cast<std::int16_t>(grid));
                            texttransparency(static_cast<std::int16_t>(mode));
                            // Turns the pixel position into a cell and keeps some cells outside
                            // the grid: -8 gives 0, 319 gives 40 and 320 gives 41.
                            const std::int16_t gx = grid ? static_cast<std::int16_t>(x / 8 + 1) : x;
                            const std::int16_t gy = grid ? static_cast<std::int16_t>(y / 8 + 1) : y;
                            // Both drawings must start from the same surface and drawcolor. The
                            // reference goes first, and its screen, colour and textx are saved
                            // before the toolkit's drawing overwrites them.
                            putscreen(start);
                            setdrawcolor(BEFORE);
                            // The test font has no A and no code 1, so the string mixes empty
                            // glyphs with drawn ones there, while the ROM set gives each byte a
                            // cell of 8.
                            referencedrawtext(gx, gy, "Aaw\x01t", font);
                            const Screen expected = screen();
                            const std::uint8_t colour = drawcolor;
                            const std::int16_t endx = textx;
                            putscreen(start);
                            setdrawcolor(BEFORE);
                            drawtext(gx, gy, "Aaw\x01t", font);
                            ASSERT_TRUE(samescreen(expected)) << "at " << gx << ", " << gy << " mode " << mode
                                                              << " grid " << grid << (font ? " font" : " rom");
                            ASSERT_EQ(drawcolor, colour);
                            ASSERT_EQ(textx, endx);
                        }
}

TEST_F(TextOutput, GlyphRowsFollowSixteenBitCoordinates) {
    // 65,535 rows all set drawn from row 100: rows 100..199 from the top of the
    // glyph, then rows 0..98 once its row numbers pass 32767; row 99 would be
    // glyph row 65,535, which it does not have.
    const std::uint16_t height = 65535;
    // Filling with 0xFF makes every bitmap bit set, so the whole glyph comes out in FORE. The
    // table follows the offset field directly and one record follows the table, which keeps the
    // record's offset small although the image is longer than 65,535 bytes.
    std::vector<std::uint8_t> image(FONT_FIRST_RECORD + FONT_TABLE_BYTES + GLYPH_HEADER_BYTES + height, 0xFF);
    putle16(&image[FONT_TABLE_FIELD], FONT_FIRST_RECORD);
    const std::size_t record = FONT_FIRST_RECORD + FONT_TABLE_BYTES;
    // Every code shares the one record, so the choice of x below does not matter.
    for (int code = 0; code < FONT_GLYPHS; ++code) putle16(&image[FONT_FIRST_RECORD + 2 * code], record);
    putle16(&image[record], 8);
    putle16(&image[record + 2], height);
    const FontImage f = fontimage(image);
    EXPECT_EQ(drawchar('x', 0, 100, &f), 8);
    const Points set = pointsof(FORE);
    // Glyph row r lands on 100 + r, less 65,536 once that wraps. Row 0 therefore shows glyph row
    // 65,436 and row 98 shows 65,534, the last there is.
    Points expected = rectangle(0, 0, 7, 98);
    expected.merge(rectangle(0, 100, 7, 199));
    EXPECT_EQ(set, expected);
}

TEST(FontFile, RowsArePackedMostSignificantBitFirstIntoWholeBytes) {
    struct Case {
        std::vector<std::uint8_t> pixels;
        std::vector<std::uint8_t> packed;
    };
    // Any value but 0 counts as set: 0, 7, 7, 0, 3 packs to the bits 01101 and three zeros of
    // padding, 0x68. A ninth pixel begins a new byte at its top bit, 0x80.
    const Case cases[] = {
        {{0, 7, 7, 0, 3}, {0x68}},
        {{1, 1, 1, 1, 1, 1, 1, 1}, {0xFF}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 9}, {0x00, 0x80}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        // The 0xAA filling shows that packglyphrow writes whole bytes, padding included, rather
        // than only setting bits. The spare byte keeps out from being empty for the row without
        // pixels and is dropped before the comparison.
        std::vector<std::uint8_t> out(c.packed.size() + 1, 0xAA);
        packglyphrow(c.pixels.data(), static_cast<int>(c.pixels.size()), out.data());
        out.pop_back();
        EXPECT_EQ(out, c.packed);
        EXPECT_EQ(static_cast<int>(c.packed.size()) * 8, rowbits(static_cast<int>(c.pixels.size())));
    }
    EXPECT_EQ(glyphrecordbytes(0, 0), 4u);
    // 4 bytes of header, then 3 rows of 2 bytes, as 9 pixels need 2 bytes.
    EXPECT_EQ(glyphrecordbytes(9, 3), 10u);
    EXPECT_EQ(glyphrecordbytes(64, 64), 516u);
    // Unlike rowbits, which gives 0 for width 0, the row size used for reading stays between 1 and
    // 9 bytes, however wide the record claims to be.
    for (auto [width, rowbytes] : {Point{0, 1}, Point{1, 1}, Point{8, 1}, Point{9, 2}, Point{64, 8}, Point{72, 9},
                                   Point{73, 9}, Point{65535, 9}})
        EXPECT_EQ(glyphrowbytes(static_cast<std::uint16_t>(width)), rowbytes) << width;
}

TEST(FontFile, AFontWithoutGlyphsIs785Bytes) {
    const std::vector<std::uint8_t> font = buildfont({});
    ASSERT_EQ(font.size(), FONT_EMPTY_BYTES);
    EXPECT_EQ(std::string(font.begin(), font.begin() + 15), "QVG Font File  ");
    // An empty glyph is just its 4-byte header, so the table starts at 17 + 128 * 4 = 529. Its 128
    // entries of 2 bytes bring the file to 785.
    EXPECT_EQ(getle16(&font[15]), 529);
    const FontImage f = fontimage(font);
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        std::uint16_t offset = 0;
        GlyphView glyph;
        ASSERT_TRUE(fontrecordoffset(f, code, offset));
        EXPECT_EQ(offset, 17 + 4 * code);
        ASSERT_TRUE(fontglyph(f, code, glyph));
        EXPECT_EQ(glyph.width + glyph.height, 0);
    }
    std::uint16_t offset = 0;
    EXPECT_FALSE(fontrecordoffset(f, -1, offset));
    EXPECT_FALSE(fontrecordoffset(f, 128, offset));
}

TEST(FontFile, AFontFileIsReadWithItsTrueLength) {
    TempDir dir;
    writebytes(dir.file("small.vgf"), testfont());
    // Starts with other contents to show that reading replaces them. The file is written under a
    // lower-case name and asked for in upper case, so the lookup has to ignore case. A failed read
    // must leave the vector empty, not holding the previous font.
    std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(readfontfile(dir.file("SMALL.VGF"), bytes));
    EXPECT_EQ(bytes, testfont());
    EXPECT_EQ(fontimage(bytes).length, testfont().size());
    EXPECT_FALSE(readfontfile(dir.file("missing.vgf"), bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
