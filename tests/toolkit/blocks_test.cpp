// Blocks: capture, clipped drawing in both modes, release; the far heap's limit.
#include <gtest/gtest.h>

#include <vector>

#include "qvg/platform/dos/heap.h"
#include "tests/toolkit/surface.h"
#include "qvg/toolkit/blocks.h"

namespace {

// A w x h block whose pixel (c, r) is 1 + (r * w + c) % 250, never 0.
Block* patternblock(int w, int h) {
    Block* block = newblock(0, 0, static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1));
    for (int i = 0; i < w * h; ++i) block[BLOCK_HEADER_BYTES + i] = static_cast<std::uint8_t>(1 + i % 250);
    return block;
}

std::vector<std::uint8_t> surface() { return {screenbase, screenbase + SCREEN_BYTES}; }

class Blocks : public testing::Test {
protected:
    void SetUp() override { graphicsmode(); }
};

TEST_F(Blocks, NewBlockTakesEitherCornerOrder) {
    for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(i * 7);
    Block* a = newblock(10, 10, 5, 5);
    Block* b = newblock(5, 5, 10, 10);
    ASSERT_EQ(blockwidth(a), 6);
    ASSERT_EQ(blockheight(a), 6);
    EXPECT_EQ(std::vector<std::uint8_t>(a, a + 40), std::vector<std::uint8_t>(b, b + 40));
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

// Where drawblock must put a w x h block drawn at (x, y): the block's pixels
// that land inside the clip rectangle, and nothing else.
std::vector<std::uint8_t> expectedafter(const std::vector<std::uint8_t>& before, const Block* block, int x, int y,
                                        int mode) {
    std::vector<std::uint8_t> screen = before;
    int w = blockwidth(block), h = blockheight(block);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            int sx = x + c, sy = y + r;
            std::uint8_t v = block[4 + r * w + c];
            if (sx < clipleft || sx > clipright || sy < cliptop || sy > clipbottom) continue;
            if (mode == 1 && v == 0) continue;
            screen[sy * 320 + sx] = v;
        }
    return screen;
}

// Draws a w x h block, with zeros among its pixels, at positions that overhang
// each edge, two edges, both sides, and none, of several clip rectangles.
void checkoverhangs(int w, int h) {
    struct Clip {
        int left, top, right, bottom;
    };
    const Clip clips[] = {{0, 0, 319, 199}, {50, 40, 90, 70}, {60, 60, 64, 61}};
    Block* block = patternblock(w, h);
    for (int i = 0; i < w * h; i += 3) block[4 + i] = 0;
    for (const Clip& c : clips) {
        const int xs[] = {c.left - w - 10, c.left - w + 1, c.left - w + 3, c.left - 5, c.left - 3, c.left,
                          c.right - w + 1, c.right - 10,    c.right - 2,     c.right,    c.right + 1, c.left - w + 5};
        const int ys[] = {c.top - h - 5,      c.top - h + 1, c.top - 3, c.top,
                          c.bottom - h + 1, c.bottom - 4,  c.bottom,  c.bottom + 1};
        for (int mode = 0; mode <= 1; ++mode)
            for (int x : xs)
                for (int y : ys) {
                    graphicsmode();
                    for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(251 + i % 5);
                    setclip(c.left, c.top, c.right, c.bottom);
                    std::vector<std::uint8_t> before = surface();
                    drawblock(x, y, block, mode);
                    ASSERT_EQ(surface(), expectedafter(before, block, x, y, mode))
                        << w << "x" << h << " clip " << c.left << "," << c.top << " at " << x << "," << y << " mode "
                        << mode;
                }
    }
    releaseblock(block);
}

TEST_F(Blocks, DrawBlockOverhangingEachEdgeShowsExactlyWhatIsInside) {
    checkoverhangs(30, 20);
    checkoverhangs(100, 7);
}

TEST_F(Blocks, DocumentedOverhangs) {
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
    drawblock(0, 0, block, 2);
    drawblock(0, 0, block, -1);
    EXPECT_EQ(pointsof(9).size(), static_cast<std::size_t>(SCREEN_BYTES));
    releaseblock(block);
}

TEST_F(Blocks, FarAwayPositionsDrawNothing) {
    Block* block = patternblock(32, 32);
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
    heapsetlimit(0);
    EXPECT_EQ(heapleft(), 0u);
    heapclearlimit();
    EXPECT_GT(heapleft(), 1000000u);  // the host's free memory
}

}  // namespace
