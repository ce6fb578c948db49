// Blocks: capture, clipped drawing in both modes, release; the far heap's limit.
#include <gtest/gtest.h>

#include <vector>

#include "platform/dos/heap.h"
#include "tests/toolkit/surface.h"
#include "toolkit/blocks.h"
#include "toolkit/rowkernels.h"

namespace {

// A w x h block whose pixel (c, r) is 1 + (r * w + c) % 250, never 0.
Block* patternblock(int w, int h) {
    // Corners are inclusive, hence w - 1 and h - 1. newblock clamps to the screen, so w may be at
    // most 320 and h at most 200; beyond that the block would be smaller than the fill below
    // writes.
    Block* block = newblock(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
    for (int i = 0; i < w * h; ++i) block[BLOCK_HEADER_BYTES + i] = static_cast<std::uint8_t>(1 + i % 250);
    return block;
}

std::vector<std::uint8_t> surface() { return {screenbase, screenbase + SCREEN_BYTES}; }

class Blocks : public testing::Test {
protected:
    // Clears the surface to colour 0 and opens the clip rectangle to the full screen, so a clip
    // set by one test does not reach the next.
    void SetUp() override { graphicsmode(); }
};

TEST_F(Blocks, NewBlockTakesEitherCornerOrder) {
    for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(i * 7);
    Block* a = newblock(10, 10, 5, 5);
    Block* b = newblock(5, 5, 10, 10);
    ASSERT_EQ(blockwidth(a), 6);
    ASSERT_EQ(blockheight(a), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(a, a + 40), std::vector<std::uint8_t>(b, b + 40));
    // Past the 4 header bytes and one row of 6, this is column 2 of row 1; captured from (5, 5),
    // that is screen pixel (7, 6).
    EXPECT_EQ(a[4 + 6 + 2], screenbase[6 * 320 + 7]);
    releaseblock(a);
    releaseblock(b);
}

TEST_F(Blocks, NewBlockIsClampedToTheScreen) {
    for (int x = 0; x < 320; ++x) screenbase[x] = static_cast<std::uint8_t>(x);
    setclip(100, 100, 120, 120);  // the clip rectangle plays no part
    Block* row = newblock(-5, 0, 400, 0);
    EXPECT_EQ(blockwidth(row), 320);
    EXPECT_EQ(blockheight(row), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(row + 4, row + 324), std::vector<std::uint8_t>(screenbase, screenbase + 320));
    std::uint64_t before = heapinuse();
    Block* whole = newblock(0, 0, 319, 199);
    EXPECT_EQ(heapinuse() - before, BLOCK_MAX_BYTES);
    EXPECT_EQ(blockwidth(whole), 320);
    EXPECT_EQ(blockheight(whole), 200);
    releaseblock(whole);
    EXPECT_EQ(heapinuse(), before);
    releaseblock(row);
    releaseblock(nullptr);
}

// A way of drawing a block into a dw x dh rectangle, and the block pixel that
// its pixel (c, r) of that rectangle must show: the plain model.
struct Drawing {
    const char* name;
    int dw, dh;  // 0: the block's own size
    int flip;    // for drawblockflipped; -1 drawblock, -2 drawblockscaled
};

int modelpixel(const Block* block, const Drawing& d, int c, int r, int dw, int dh) {
    const int w = blockwidth(block), h = blockheight(block);
    // Takes the block pixel under the centre of (c, r). With w 30 and dw 7, c = 0 gives 1 * 30 /
    // 14 = 2 and c = 6 gives 13 * 30 / 14 = 27. The row is divided down to a whole number before
    // it is multiplied by w; in another order the index could fall partway along a row.
    if (d.flip == -2) return block[4 + (2 * r + 1) * h / (2 * dh) * w + (2 * c + 1) * w / (2 * dw)];
    // The sign is tested first because -1 has every bit set and would otherwise pass for a flip in
    // both directions.
    const int bc = d.flip >= 0 && (d.flip & FLIP_H) ? w - 1 - c : c;
    const int br = d.flip >= 0 && (d.flip & FLIP_V) ? h - 1 - r : r;
    return block[4 + br * w + bc];
}

void drawby(const Drawing& d, int x, int y, const Block* block, int mode) {
    const auto sx = static_cast<std::int16_t>(x), sy = static_cast<std::int16_t>(y), m = static_cast<std::int16_t>(mode);
    if (d.flip == -1) drawblock(sx, sy, block, m);
    else if (d.flip == -2) drawblockscaled(sx, sy, static_cast<std::int16_t>(d.dw), static_cast<std::int16_t>(d.dh), block, m);
    else drawblockflipped(sx, sy, block, m, d.flip);
}

// Where the drawing must put the block drawn at (x, y): its pixels that land
// inside the clip rectangle, and nothing else.
std::vector<std::uint8_t> expectedafter(const std::vector<std::uint8_t>& before, const Block* block, const Drawing& d,
                                        int x, int y, int mode) {
    std::vector<std::uint8_t> screen = before;
    const int dw = d.dw ? d.dw : blockwidth(block), dh = d.dh ? d.dh : blockheight(block);
    for (int r = 0; r < dh; ++r)
        for (int c = 0; c < dw; ++c) {
            int sx = x + c, sy = y + r;
            const auto v = static_cast<std::uint8_t>(modelpixel(block, d, c, r, dw, dh));
            // The clip sides are inclusive. They are read from the live globals, so this must run
            // while the clip used for the drawing is still set.
            if (sx < clipleft || sx > clipright || sy < cliptop || sy > clipbottom) continue;
            if (mode == 1 && v == 0) continue;
            screen[sy * 320 + sx] = v;
        }
    return screen;
}

// Draws a w x h block, with zeros among its pixels, at positions that overhang
// each edge, two edges, both sides, and none, of several clip rectangles, in
// each way the processor has.
void checkoverhangs(int bw, int bh, const Drawing& d) {
    struct Clip {
        int left, top, right, bottom;
    };
    // The full screen, a 41 x 31 window inside it, and a 5 x 2 one that a block can overhang on
    // both sides at once.
    const Clip clips[] = {{0, 0, 319, 199}, {50, 40, 90, 70}, {60, 60, 64, 61}};
    const int w = d.dw ? d.dw : bw, h = d.dh ? d.dh : bh;
    Block* block = patternblock(bw, bh);
    // Every third pixel becomes 0, so mode 1 has gaps to leave and mode 0 has zeros to write.
    for (int i = 0; i < bw * bh; i += 3) block[4 + i] = 0;
    for (int way = 0; way < qvg::toolkit::DRAW_WAYS; ++way) {
        if (!qvg::toolkit::drawwayavailable(way)) continue;
        qvg::toolkit::usedrawway(way);
        for (const Clip& c : clips) {
            // From wholly outside on the left, through a single column showing at left - w + 1, to
            // a single column at right and wholly outside again at right + 1.
            const int xs[] = {c.left - w - 10, c.left - w + 1, c.left - w + 3, c.left - 5, c.left - 3, c.left,
                              c.right - w + 1, c.right - 10,    c.right - 2,     c.right,    c.right + 1, c.left - w + 5};
            const int ys[] = {c.top - h - 5,      c.top - h + 1, c.top - 3, c.top,
                              c.bottom - h + 1, c.bottom - 4,  c.bottom,  c.bottom + 1};
            for (int mode = 0; mode <= 1; ++mode)
                for (int x : xs)
                    for (int y : ys) {
                        graphicsmode();
                        // Background values 251 to 255 lie outside the block's 0 to 250, so a
                        // missed pixel and a stray one both show as a difference. The clip is set
                        // only now because graphicsmode resets it.
                        for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(251 + i % 5);
                        setclip(c.left, c.top, c.right, c.bottom);
                        std::vector<std::uint8_t> before = surface();
                        drawby(d, x, y, block, mode);
                        ASSERT_EQ(surface(), expectedafter(before, block, d, x, y, mode))
                            << d.name << " way " << way << " " << bw << "x" << bh << " clip " << c.left << ","
                            << c.top << " at " << x << "," << y << " mode " << mode;
                    }
        }
    }
    // The chosen way outlives this function, so the fastest one is put back for the tests that
    // follow.
    qvg::toolkit::usedrawway(qvg::toolkit::drawwayfastest());
    releaseblock(block);
}

TEST_F(Blocks, DrawBlockOverhangingEachEdgeShowsExactlyWhatIsInside) {
    // Widths on each side of the vector steps (8, 16, 32), and one wider than many.
    for (int w : {3, 8, 15, 17, 30, 32, 33, 100})
        for (int h : {7, 20}) checkoverhangs(w, h, {"drawblock", 0, 0, -1});
}

TEST_F(Blocks, FlippedBlocksAreMirroredInTheSameRectangle) {
    for (int flip : {0, FLIP_H, FLIP_V, FLIP_H | FLIP_V})
        for (int w : {5, 16, 31, 64, 100}) checkoverhangs(w, 9, {"flipped", 0, 0, flip});
}

TEST_F(Blocks, ScaledBlocksTakeThePixelNearestEachCentre) {
    // From a 30 x 20 block: doubled, shrunk, unchanged, widened while flattened, and reduced to
    // one pixel, which by the model is block pixel (15, 10).
    const Drawing sizes[] = {{"scaled", 60, 40, -2}, {"scaled", 7, 5, -2},  {"scaled", 30, 20, -2},
                             {"scaled", 45, 3, -2},  {"scaled", 1, 1, -2},  {"scaled", 97, 61, -2}};
    for (const Drawing& d : sizes) checkoverhangs(30, 20, d);
}

TEST_F(Blocks, DocumentedOverhangs) {
    // The pattern has no 0, so on a cleared screen the count of 0 is exactly the area left
    // undrawn.
    Block* block = patternblock(10, 10);
    drawblock(-3, -2, block, 0);
    // Columns 3.. and rows 2.. of the block at the top-left corner: 7 x 8.
    EXPECT_EQ(pointsof(0).size(), static_cast<std::size_t>(SCREEN_BYTES - 7 * 8));
    EXPECT_EQ(readpixel(0, 0), block[4 + 2 * 10 + 3]);
    EXPECT_EQ(readpixel(6, 7), block[4 + 9 * 10 + 9]);
    graphicsmode();
    drawblock(315, 195, block, 0);
    EXPECT_EQ(pointsof(0).size(), static_cast<std::size_t>(SCREEN_BYTES - 5 * 5));
    EXPECT_EQ(readpixel(315, 195), block[4]);
    EXPECT_EQ(readpixel(319, 199), block[4 + 4 * 10 + 4]);
    releaseblock(block);
}

TEST_F(Blocks, ModesDecideWhatColourZeroDoes) {
    clearscreen(9);
    Block* block = patternblock(4, 1);
    block[5] = 0;
    drawblock(0, 0, block, 1);
    EXPECT_EQ(readpixel(1, 0), 9);
    EXPECT_EQ(readpixel(2, 0), block[6]);
    drawblock(0, 0, block, 0);
    EXPECT_EQ(readpixel(1, 0), 0);
    clearscreen(9);
    // Modes 2 and -1 draw nothing, not even the nonzero pixels, so the screen keeps its 9
    // everywhere.
    drawblock(0, 0, block, 2);
    drawblock(0, 0, block, -1);
    EXPECT_EQ(pointsof(9).size(), static_cast<std::size_t>(SCREEN_BYTES));
    releaseblock(block);
}

TEST_F(Blocks, FarAwayPositionsDrawNothing) {
    Block* block = patternblock(32, 32);
    // A block at 32767 has its far edge at 32767 + 31 = 32798, more than 16 bits hold. An edge
    // kept in 16 bits would wrap negative and could make the block seem to reach the screen.
    const int places[][2] = {{32767, 0}, {0, 32767}, {-32768, 0}, {0, -32768}, {32700, 32700}, {-32768, -32768}};
    for (const auto& p : places) drawblock(static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1]), block, 0);
    EXPECT_EQ(pointsof(0).size(), static_cast<std::size_t>(SCREEN_BYTES));
    releaseblock(block);
}

TEST(Heap, LimitCapsWhatMayBeHeldAtOnce) {
    std::uint64_t held = heapinuse();
    heapsetlimit(held + 1000);
    EXPECT_EQ(heapleft(), 1000u);
    void* a = heapalloc(600);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(heapleft(), 400u);
    EXPECT_EQ(heapalloc(401), nullptr);
    heapfree(a);
    EXPECT_EQ(heapinuse(), held);
    // A limit no higher than what is held must leave 0, not a negative or wrapped figure.
    heapsetlimit(0);
    EXPECT_EQ(heapleft(), 0u);
    // The limit is shared by the whole program; left at 0 it would refuse the blocks of later
    // tests.
    heapclearlimit();
    EXPECT_GT(heapleft(), 1000000u);  // the host's free memory
}

}  // namespace
