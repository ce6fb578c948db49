// The flashing cursor. This executable brings its own keyboard: every poll is
// counted, the screen is kept as it was at that moment, and a key can be made
// to wait.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qvg/platform/dos/heap.h"
#include "qvg/platform/pc/keyboard.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

namespace {

using Screen = std::vector<std::uint8_t>;
Screen screen() { return {screenbase, screenbase + SCREEN_BYTES}; }

int polls = 0;
bool keyready = false;
std::vector<Screen> seen;

}  // namespace

bool keywaiting() {
    ++polls;
    seen.push_back(screen());
    return keyready;
}

namespace {

constexpr std::uint8_t BAR = 201;

class Cursor : public ::testing::Test {
protected:
    void SetUp() override {
        graphicsmode();
        for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
        before = screen();
        polls = 0;
        keyready = false;
        seen.clear();
        cursorrows(0, 0);
        setcursorpolls(0);
        setdrawcolor(BAR);
    }
    // before with the rectangle x1..x2 by y1..y2 in the bar's colour.
    Screen withbar(int x1, int y1, int x2, int y2) const {
        Screen s = before;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) s[y * SCREEN_WIDTH + x] = BAR;
        return s;
    }
    Screen before;
};

TEST_F(Cursor, TheBarShowsDuringTheFirstWaitAndTheAreaIsRestoredAfter) {
    struct Case {
        int textx, texty, top, bottom;
        int x1, y1, x2, y2;  // the bar on the screen
    };
    const Case cases[] = {
        {40, 100, 6, 7, 40, 106, 47, 107},
        {40, 100, 0, 0, 40, 100, 47, 100},       // the defaults: one row
        {-3, 50, 6, 7, 0, 56, 4, 57},           // left of the screen
        {315, 50, 0, 7, 315, 50, 319, 57},      // at the right edge
        {316, 195, 3, 7, 316, 198, 319, 199},   // bottom-right corner
        {40, 100, -20, 30, 40, 80, 47, 130},    // rows far outside 0..7
        {40, 100, 12, 9, 40, 109, 47, 112},     // rows in either order
        {40, 0, -5, -1, 0, 0, -1, -1},          // wholly above the screen
        {32761, 10, 0, 1, 0, 10, 319, 11},      // the right edge wraps: fillrect spans the row
    };
    for (const Case& c : cases) {
        SetUp();
        cursorrows(static_cast<std::int16_t>(c.top), static_cast<std::int16_t>(c.bottom));
        drawtext(static_cast<std::int16_t>(c.textx), static_cast<std::int16_t>(c.texty), "");
        const std::uint64_t inuse = heapinuse();
        blinkcursor();
        ASSERT_EQ(polls, 2);
        EXPECT_TRUE(seen[0] == withbar(c.x1, c.y1, c.x2, c.y2)) << "bar at " << c.textx << ", " << c.texty;
        EXPECT_TRUE(seen[1] == before) << "restored at " << c.textx << ", " << c.texty;
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(heapinuse(), inuse);
        EXPECT_EQ(drawcolor, BAR);
    }
}

TEST_F(Cursor, EachWaitPollsUpToCursorpollsTimesAndEndsAtAWaitingKey) {
    struct Case {
        int cursorpolls;
        bool key;
        int polls;
    };
    for (Case c : {Case{0, false, 2}, Case{-7, false, 2}, Case{1, false, 2}, Case{5, false, 10}, Case{5, true, 2},
                   Case{30000, true, 2}}) {
        SetUp();
        keyready = c.key;
        setcursorpolls(static_cast<std::int16_t>(c.cursorpolls));
        blinkcursor();
        EXPECT_EQ(polls, c.polls) << c.cursorpolls;
        EXPECT_TRUE(screen() == before);
    }
}

TEST_F(Cursor, FollowsTheTextJustDrawnInTheClipRectangle) {
    setclip(42, 0, 319, 199);
    drawtext(40, 120, "ok");
    before = screen();
    drawtext(40, 120, "");
    cursorrows(7, 7);
    setdrawcolor(BAR);
    blinkcursor();
    EXPECT_TRUE(seen[0] == withbar(42, 127, 47, 127));
    EXPECT_TRUE(screen() == before);
}

}  // namespace
