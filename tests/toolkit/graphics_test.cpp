// The drawing state, pixels, lines, rectangles, buttons and the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/pc/video.h"
#include "tests/toolkit/surface.h"
#include "formats/bytes.h"
#include "toolkit/blocks.h"
#include "toolkit/rowkernels.h"
#include "toolkit/textstate.h"

namespace {

class Surface : public testing::Test {
protected:
    // graphicsmode leaves the draw colour alone, so it is set here. The tests then find what was
    // drawn as the points of colour 7 on a surface of 0.
    void SetUp() override {
        graphicsmode();
        setdrawcolor(7);
    }
};

// count points downwards from (x, y), stepping x by stepx.
Points diagonal(int x, int y, int count, int stepx = 1) {
    Points points;
    for (int k = 0; k < count; ++k) points.insert({x + stepx * k, y + k});
    return points;
}

// A line to draw and the exact set of points it must colour. The order of the points does not
// count, only which ones are set.
struct Line {
    int x1, y1, x2, y2;
    Points expected;
};

TEST(GraphicsMode, ResetsClipAndTextSettingsButNotTheDrawColour) {
    // Each setting gets a value other than its default, so one that graphicsmode failed to reset
    // would show. The draw colour 42 is the one that must survive.
    setdrawcolor(42);
    setclip(10, 20, 30, 40);
    textfore = 9;
    textback = 8;
    texttrans = 0;
    textgrid = 1;
    graphicsmode();
    EXPECT_EQ(screenbase, videomemory());
    EXPECT_EQ(videomode(), VIDEO_MODE_GRAPHICS);
    EXPECT_EQ(drawcolor, 42);
    EXPECT_EQ((std::vector<int>{clipleft, cliptop, clipright, clipbottom}), (std::vector<int>{0, 0, 319, 199}));
    EXPECT_EQ((std::vector<int>{texttrans, textfore, textback, textgrid}), (std::vector<int>{2, 1, 0, 0}));
}

TEST(GraphicsMode, ClearsTheSurfaceAndLoadsTheBiosColours) {
    graphicsmode();
    // Fills the surface with something other than 0, so that the second graphicsmode has to do the
    // clearing itself.
    clearscreen(5);
    graphicsmode();
    EXPECT_EQ(pointsof(0).size(), static_cast<std::size_t>(SCREEN_BYTES));
    std::uint8_t dac[768];
    getdacrange(0, 255, dac);
    // Three bytes for each entry, red, green and blue, each from 0 to 63; entry 255 ends at byte
    // 767.
    auto entry = [&](int i) { return std::vector<int>{dac[i * 3], dac[i * 3 + 1], dac[i * 3 + 2]}; };
    EXPECT_EQ(entry(1), (std::vector<int>{0, 0, 42}));
    EXPECT_EQ(entry(15), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(entry(31), (std::vector<int>{63, 63, 63}));
    EXPECT_EQ(entry(32), (std::vector<int>{0, 0, 63}));
    EXPECT_EQ(entry(40), (std::vector<int>{63, 0, 0}));
    EXPECT_EQ(entry(255), (std::vector<int>{0, 0, 0}));
    textmode();
    EXPECT_EQ(videomode(), VIDEO_MODE_TEXT);
}

TEST_F(Surface, SetClipClampsOnlyTheOuterSides) {
    struct Case {
        int left, top, right, bottom;
        std::vector<int> expected;
    };
    // Left and top are only raised to 0, right and bottom only lowered to 319 and 199. A left of
    // 400 or a right of -5 is therefore kept, which is how a rectangle with left beyond right, an
    // empty one, can arise.
    const Case cases[] = {
        {-5, -5, 400, 300, {0, 0, 319, 199}},
        {100, 50, 20, 10, {100, 50, 20, 10}},
        {400, 300, -5, -7, {400, 300, -5, -7}},
        {-32768, 12, 32767, 13, {0, 12, 319, 13}},
    };
    for (const Case& c : cases) {
        setclip(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ((std::vector<int>{clipleft, cliptop, clipright, clipbottom}), c.expected);
    }
}

TEST_F(Surface, EmptyClipRectangleDrawsNothing) {
    // Left 100 is beyond right 20 and top 50 beyond bottom 10, so no point can satisfy both sides.
    // The shapes below run through and around that area and must still leave the surface at 0.
    setclip(100, 50, 20, 10);
    plot(50, 30);
    drawline(0, 30, 319, 30);
    drawline(50, 0, 50, 199);
    drawline(0, 0, 319, 199);
    fillrect(0, 0, 319, 199);
    drawbutton(0, 0, 319, 199);
    setclip(0, 0, 319, 199);
    EXPECT_EQ(pointsof(0).size(), static_cast<std::size_t>(SCREEN_BYTES));
}

TEST_F(Surface, LinesSetTheDocumentedPoints) {
    // After k steps along the longer axis the other one has moved k * short / long, rounded down.
    // For 0,0 to 5,2 the rows are 0, 0, 0, 1, 1, 2. The rounding counts from the starting end, so
    // 4,1 to 0,0 is not the same set of points as 0,0 to 4,1.
    const Line lines[] = {
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}},
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 0}}},
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}}},
        {0, 0, 1, 4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {10, 10, 10, 10, {{10, 10}}},
        {-10, 5, 400, 5, rectangle(0, 5, 319, 5)},
        {5, -10, 5, 300, rectangle(5, 0, 5, 199)},
        {10, -1, 20, -1, {}},
        {-1, 10, -1, 20, {}},
        {30, 200, 20, 200, {}},
        {320, 7, 320, 3, {}},
        // A general walk that starts off the left edge.
        {-2, 0, 2, 4, {{0, 2}, {1, 3}, {2, 4}}},
    };
    for (const Line& l : lines) {
        // Wipes the previous line while keeping colour 7, so each case is judged alone.
        graphicsmode();
        drawline(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(pointsof(7), l.expected) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
    }
}

TEST_F(Surface, LinesAreClippedAtEveryEdge) {
    setclip(10, 20, 30, 40);
    // The straight cases just outside sit one pixel beyond a side: rows 19 and 41, columns 9 and
    // 31. The slanted ones must stay on their own path when cut: 5,15 to 35,45 enters at (10, 20)
    // and leaves at (30, 40), which makes 21 points.
    const Line lines[] = {
        {0, 25, 100, 25, rectangle(10, 25, 30, 25)},
        {15, 0, 15, 100, rectangle(15, 20, 15, 40)},
        {0, 19, 100, 19, {}},
        {0, 41, 100, 41, {}},
        {9, 0, 9, 100, {}},
        {31, 0, 31, 100, {}},
        {5, 15, 35, 45, diagonal(10, 20, 21)},
        {35, 15, 5, 45, diagonal(30, 20, 21, -1)},
    };
    for (const Line& l : lines) {
        graphicsmode();
        // Needed inside the loop because graphicsmode opens the clip to the full screen each time.
        setclip(10, 20, 30, 40);
        drawline(l.x1, l.y1, l.x2, l.y2);
        EXPECT_EQ(pointsof(7), l.expected) << l.x1 << "," << l.y1 << " to " << l.x2 << "," << l.y2;
    }
}

TEST_F(Surface, PlotTestsTheClipRectangleAndPlotFastDoesNot) {
    setclip(10, 20, 30, 40);
    // The first four miss the rectangle by one pixel on one side each; the last two are off the
    // surface altogether.
    const Point outside[] = {{9, 30}, {31, 30}, {20, 19}, {20, 41}, {-1, -1}, {400, 300}};
    for (Point p : outside) plot(static_cast<std::int16_t>(p.first), static_cast<std::int16_t>(p.second));
    EXPECT_TRUE(pointsof(7).empty());
    // The sides belong to the rectangle, so all four corners are drawn.
    const Point corners[] = {{10, 20}, {30, 20}, {10, 40}, {30, 40}};
    for (Point p : corners) plot(static_cast<std::int16_t>(p.first), static_cast<std::int16_t>(p.second));
    EXPECT_EQ(pointsof(7), (Points{std::begin(corners), std::end(corners)}));
    // Both points are outside the clip that is still set, yet they must be coloured.
    plotfast(0, 0);
    plotfast(319, 199);
    EXPECT_EQ(readpixel(0, 0), 7);
    EXPECT_EQ(readpixel(319, 199), 7);
}

TEST_F(Surface, UnclippedPointsOffTheSurfaceStayInTheVideoSegment) {
    // The offset y * 320 + x is kept to 16 bits, so it stays within 65536 bytes of video memory.
    // readpixel finds the same byte from the same coordinates, though the point is not on the
    // visible surface.
    plotfast(-1, 0);  // offset 65535: video memory the mode does not show
    EXPECT_EQ(pointsof(7).size(), 0u);
    EXPECT_EQ(readpixel(-1, 0), 7);
    EXPECT_EQ(videomemory()[65535], 7);
    plotfast(0, 205);  // 65600 wraps to 64
    EXPECT_EQ(pointsof(7), (Points{{64, 0}}));
}

TEST_F(Surface, FillRectTakesAnyTwoOppositeCorners) {
    fillrect(85, 115, 20, 50);
    EXPECT_EQ(pointsof(7), rectangle(20, 50, 85, 115));
    graphicsmode();
    // The other diagonal: left and right are already in order here, but top and bottom are
    // swapped, so each axis has to be sorted by itself.
    fillrect(20, 115, 85, 50);
    EXPECT_EQ(pointsof(7), rectangle(20, 50, 85, 115));
}

TEST_F(Surface, FillRectIsClippedAtEveryEdge) {
    setclip(10, 20, 30, 40);
    fillrect(-100, -100, 500, 500);
    EXPECT_EQ(pointsof(7), rectangle(10, 20, 30, 40));
    graphicsmode();
    setclip(10, 20, 30, 40);
    // Each of the four rectangles stops or starts one pixel short of the clip, on the left, right,
    // top and bottom in turn.
    fillrect(0, 0, 9, 100);
    fillrect(31, 0, 50, 100);
    fillrect(0, 0, 100, 19);
    fillrect(0, 41, 100, 60);
    EXPECT_TRUE(pointsof(7).empty());
}

TEST_F(Surface, DrawRectOutlinesFromEitherCorner) {
    // The 5 x 6 rectangle without its 3 x 4 inside leaves the 18 points of a one-pixel outline.
    Points outline = rectangle(2, 3, 6, 8);
    for (const Point& p : rectangle(3, 4, 5, 7)) outline.erase(p);
    drawrect(6, 8, 2, 3);
    EXPECT_EQ(pointsof(7), outline);
}

TEST_F(Surface, ButtonMatchesTheDocumentedTable) {
    clearscreen(9);  // "blank": anything the button does not touch stays 9
    drawbutton(10, 10, 14, 13);
    // The table begins at (9, 9), one pixel outside the button, because drawbutton also sets a
    // frame of 0 around the corners it is given. Where the edges meet at top right and bottom
    // left, 253 wins over 255.
    const int table[6][7] = {
        {0, 0, 0, 0, 0, 0, 0},
        {0, 253, 253, 253, 253, 253, 0},
        {0, 253, 254, 254, 254, 255, 0},
        {0, 253, 254, 254, 254, 255, 0},
        {0, 253, 255, 255, 255, 255, 0},
        {0, 0, 0, 0, 0, 0, 0},
    };
    for (int y = 9; y <= 14; ++y)
        for (int x = 9; x <= 15; ++x) EXPECT_EQ(readpixel(x, y), table[y - 9][x - 9]) << x << "," << y;
    // The button and its frame cover 7 x 6 pixels; every other pixel must still be 9.
    EXPECT_EQ(pointsof(9).size(), static_cast<std::size_t>(SCREEN_BYTES - 6 * 7));
    // drawbutton does not restore the caller's draw colour: it leaves 253 behind.
    EXPECT_EQ(drawcolor, 253);
}

TEST_F(Surface, FullScreenButton) {
    clearscreen(9);
    drawbutton(0, 0, 319, 199);
    Points bright = rectangle(0, 0, 319, 0);
    for (const Point& p : rectangle(0, 0, 0, 199)) bright.insert(p);
    // Starts at row 1, and the bottom edge at column 1, because the bright edges own the two
    // shared corners. The frame of 0 would lie off the screen here, so it is clipped away
    // entirely.
    Points dark = rectangle(319, 1, 319, 199);
    for (const Point& p : rectangle(1, 199, 319, 199)) dark.insert(p);
    EXPECT_EQ(pointsof(253), bright);
    EXPECT_EQ(pointsof(255), dark);
    EXPECT_EQ(pointsof(254), rectangle(1, 1, 318, 198));
    EXPECT_TRUE(pointsof(0).empty());
    EXPECT_EQ(drawcolor, 253);
}

TEST_F(Surface, ClearScreenUsesTheLowByteAndIgnoresTheClip) {
    setclip(10, 10, 20, 20);
    // 511 is 0x1FF, whose low byte is 255.
    clearscreen(511);
    EXPECT_EQ(pointsof(255).size(), static_cast<std::size_t>(SCREEN_BYTES));
    EXPECT_EQ(readpixel(123, 45), 255);
    EXPECT_EQ(drawcolor, 7);
}

// Every way of drawing the processor has gives the plain way's bytes: random
// rectangles, lines and blocks (every width up to past two vector steps, at
// every alignment) under random clip rectangles, and clears.
std::vector<std::uint8_t> drawnby(int way) {
    qvg::toolkit::usedrawway(way);
    graphicsmode();
    // The fixed seed gives every way the same sequence of shapes, which is what makes the final
    // surfaces comparable. An added or removed call to any changes all that follows, but equally
    // for each way.
    std::mt19937 random(37);
    auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<std::uint8_t> pixels(80 * 40);
    // About a quarter of the pixels are 0, so that mode 1 has gaps to skip.
    for (auto& p : pixels) p = static_cast<std::uint8_t>(any(0, 3) == 0 ? 0 : any(1, 255));
    Block* block = newblock(0, 0, 79, 39);
    std::memcpy(block + 4, pixels.data(), pixels.size());
    for (int i = 0; i < 3000; ++i) {
        if (i % 500 == 0) clearscreen(static_cast<std::int16_t>(any(0, 255)));
        // Left is at most 100 and right at least 200, top at most 60 and bottom at least 120, so
        // the clip is never empty even though it may reach past the screen.
        if (i % 50 == 0) setclip(static_cast<std::int16_t>(any(-5, 100)), static_cast<std::int16_t>(any(-5, 60)),
                                 static_cast<std::int16_t>(any(200, 330)), static_cast<std::int16_t>(any(120, 210)));
        setdrawcolor(static_cast<std::int16_t>(any(0, 255)));
        const auto x = static_cast<std::int16_t>(any(-90, 330)), y = static_cast<std::int16_t>(any(-50, 210));
        const auto w = static_cast<std::int16_t>(any(1, 80)), h = static_cast<std::int16_t>(any(1, 40));
        switch (i % 6) {
            case 0: fillrect(x, y, static_cast<std::int16_t>(x + w - 1), static_cast<std::int16_t>(y + h - 1)); break;
            // Three lines in four are horizontal; the rest slope down to the right.
            case 1: drawline(x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(any(0, 3) ? y : y + h)); break;
            case 2:  // a block of this size, its rows w apart
                // Only the header changes: w * h is at most 80 * 40, so the smaller block reads
                // within the same buffer. The 80 and 40 must be put back before the next flipped
                // or scaled drawing, which uses the whole block.
                putle16(block, static_cast<std::uint16_t>(w));
                putle16(block + 2, static_cast<std::uint16_t>(h));
                drawblock(x, y, block, static_cast<std::int16_t>(any(0, 1)));
                putle16(block, 80);
                putle16(block + 2, 40);
                break;
            case 3: drawblockflipped(x, y, block, static_cast<std::int16_t>(any(0, 1)), any(0, 3)); break;
            case 4: drawblockscaled(x, y, static_cast<std::int16_t>(any(1, 200)), static_cast<std::int16_t>(any(1, 120)),
                                    block, static_cast<std::int16_t>(any(0, 1))); break;
            default: drawrect(x, y, static_cast<std::int16_t>(x + w), static_cast<std::int16_t>(y + h)); break;
        }
    }
    releaseblock(block);
    qvg::toolkit::usedrawway(qvg::toolkit::drawwayfastest());
    return {screenbase, screenbase + SCREEN_BYTES};
}

TEST(DrawWays, EveryWayDrawsThePlainWaysBytes) {
    const std::vector<std::uint8_t> plain = drawnby(qvg::toolkit::DRAW_BY_PLAIN);
    for (int way = qvg::toolkit::DRAW_BY_PLAIN + 1; way < qvg::toolkit::DRAW_WAYS; ++way) {
        // A way this processor lacks is passed over, so the test compares only what can run here.
        if (!qvg::toolkit::drawwayavailable(way)) continue;
        EXPECT_EQ(drawnby(way), plain) << "way " << way;
    }
}

TEST(Palette, PutRgbClampsAboveOnly) {
    struct Case {
        int index, red, green, blue;
        std::vector<int> stored;
    };
    // Values above 63 become 63, but a negative one is not raised to 0: -1 is stored as its low
    // byte, 255.
    const Case cases[] = {
        {1, 63, 63, 63, {63, 63, 63}},
        {2, 200, 64, 0, {63, 63, 0}},
        {3, -1, 0, 0, {255, 0, 0}},
        {255, 1, 2, 3, {1, 2, 3}},
    };
    Palette palette{};
    for (const Case& c : cases) {
        putrgb(c.index, c.red, c.green, c.blue, palette);
        std::size_t at = static_cast<std::size_t>(c.index) * 3;
        EXPECT_EQ((std::vector<int>{palette[at], palette[at + 1], palette[at + 2]}), c.stored);
    }
}

TEST(Palette, DacRangesTakeTheTableFromItsStart) {
    graphicsmode();
    std::uint8_t table[16 * 3];
    for (int i = 0; i < 48; ++i) table[i] = static_cast<std::uint8_t>(i);
    std::uint8_t before[768];
    getdacrange(0, 255, before);
    // The first table triple goes to entry 16, not the table's own entry 16. The written range is
    // thus bytes 48 to 95 of the full palette, and the bytes on both sides must be unchanged.
    setdacrange(16, 31, table);
    std::uint8_t after[768];
    getdacrange(0, 255, after);
    EXPECT_EQ(std::memcmp(after + 48, table, 48), 0);
    EXPECT_EQ(std::memcmp(after, before, 48), 0);
    EXPECT_EQ(std::memcmp(after + 96, before + 96, 768 - 96), 0);
    std::uint8_t part[6];
    getdacrange(17, 18, part);
    EXPECT_EQ(std::memcmp(part, table + 3, 6), 0);
    // The DAC keeps six bits of each value.
    std::uint8_t wide[3] = {64, 255, 63};
    setdacrange(0, 0, wide);
    getdacrange(0, 0, part);
    EXPECT_EQ((std::vector<int>{part[0], part[1], part[2]}), (std::vector<int>{0, 63, 63}));
}

TEST(Retrace, SignalIsTheEndOfEachSeventiethOfASecond) {
    // The signal is on for the last RETRACE_LENGTH_NS of each period, so it starts at period minus
    // length and is off again at the exact start of the next period.
    EXPECT_FALSE(retraceat(0));
    EXPECT_FALSE(retraceat(RETRACE_PERIOD_NS - RETRACE_LENGTH_NS - 1));
    EXPECT_TRUE(retraceat(RETRACE_PERIOD_NS - RETRACE_LENGTH_NS));
    EXPECT_TRUE(retraceat(RETRACE_PERIOD_NS - 1));
    EXPECT_FALSE(retraceat(RETRACE_PERIOD_NS));
    EXPECT_TRUE(retraceat(5 * RETRACE_PERIOD_NS - 1));
}

TEST(Retrace, EachWaitEndsWithANewRetrace) {
    // Where a wait ends, from the clock reading it starts at: the end of the
    // retrace in progress, or else of the next one.
    constexpr std::uint64_t P = RETRACE_PERIOD_NS;
    const struct {
        std::uint64_t at, end;
    } cases[] = {
        {0, P},  {P / 2, P}, {P - RETRACE_LENGTH_NS - 1, P}, {P - RETRACE_LENGTH_NS, P},
        {P - 1, P}, {P, 2 * P}, {7 * P + 3, 8 * P},
    };
    // The result is the next whole multiple of the period, strictly after the given time: P itself
    // gives 2 * P, and 7 * P + 3 gives 8 * P.
    for (const auto& c : cases) EXPECT_EQ(retraceend(c.at), c.end) << c.at;
    // The real waits never end before that, however loaded the machine (how
    // much later the host wakes a sleeper is its own affair).
    for (int i = 0; i < 3; ++i) {
        // The clock is read before the wait starts. If a period ends between the two, the wait
        // only finishes later, so the lower bound still holds.
        const std::uint64_t before = monotonicns();
        waitretrace();
        EXPECT_GE(monotonicns(), retraceend(before));
    }
}

}  // namespace
