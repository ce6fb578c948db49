// A game loop's needs against the test's X server: whole frames only, held
// keys and presses, mouse presses and releases between polls, the clocks,
// and the window set from code; keys and buttons sent by xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/pc/video/dacpixels.h"
#include "platform/pc/video/video.h"
#include "tests/platform/virtualpad.h"
#include "tests/platform/windowtesting.h"
#include "tests/support/cli.h"
#include "tests/support/xserver.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/gamepad.h"
#include "qvg/toolkit/input.h"

using namespace qvg::platform;

namespace {

// The colour a screenshot shows for a DAC index while the default palette is loaded. The table
// holds three bytes for each of 256 indexes, so index 14 starts at byte 42; the result is packed
// as red, green, blue from the high byte down, to compare directly with Screenshot pixels. It is
// worked out here because the drawing happens in another process.
std::uint32_t defaultrgb(int index) {
    std::uint8_t table[768];
    videodefaultdac(table);
    return static_cast<std::uint32_t>(dac6to8(table[index * 3])) << 16 | dac6to8(table[index * 3 + 1]) << 8 |
           dac6to8(table[index * 3 + 2]);
}

// The callers go on to read pixels[0], so the shot must hold at least one pixel.
bool uniform(const Screenshot& shot) {
    for (std::uint32_t p : shot.pixels)
        if (p != shot.pixels[0]) return false;
    return true;
}

// A program's window, closed as a window manager closes it once done with.
class ProbeRun {
public:
    explicit ProbeRun(std::vector<std::string> args)
        : run_(std::async(std::launch::async, [args] { return runprogram(WINDOWPROBE_PATH, args); })) {}
    ~ProbeRun() {
        for (int attempt = 0; attempt < 120; ++attempt) {  // a minute
            if (const unsigned long window = findwindow("windowprobe")) askclose(window);
            if (run_.wait_for(std::chrono::milliseconds(500)) == std::future_status::ready) return;
        }
        ADD_FAILURE() << "the probe did not end when its window was closed";
    }
    ProbeRun(const ProbeRun&) = delete;
    ProbeRun& operator=(const ProbeRun&) = delete;

private:
    std::future<RunResult> run_;
};

TEST(WindowFrames, AtEachScaleEveryScreenshotOfALoopShowsTheWholeDrawing) {
    // The only two colours a finished frame may have. A frame caught in the middle of drawing
    // would mix them and fail uniform.
    const std::uint32_t colours[2] = {defaultrgb(2), defaultrgb(14)};
    int shots = 0, halfdrawn = 0;
    for (const char* scale : {"1", "2", "3"}) {
        // Set before the probe starts, so that the new process begins with this scale.
        Variables v({{"QVG_SCALE", scale}});
        ProbeRun run({"frames"});
        const unsigned long window = findwindow("windowprobe");
        ASSERT_NE(window, 0u);
        Screenshot shot;
        // Until a first whole frame shows: before its first waitretrace the
        // program is shown at its polls.
        for (int i = 0; i < 500; ++i) {
            shot = screenshot(window);
            if (uniform(shot) && (shot.pixels[0] == colours[0] || shot.pixels[0] == colours[1])) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // The width is checked once a frame shows: 320, 640 and 960 pixels for the three scales.
        ASSERT_EQ(shot.width, 320 * std::atoi(scale));
        for (int i = 0; i < 20; ++i, ++shots) {
            shot = screenshot(window);
            const bool whole = uniform(shot) && (shot.pixels[0] == colours[0] || shot.pixels[0] == colours[1]);
            if (!whole) ++halfdrawn;
        }
    }
    // Three scales of 20 shots each, so that zero half-drawn frames cannot come from a loop that
    // took no shots.
    EXPECT_EQ(shots, 60);
    EXPECT_EQ(halfdrawn, 0);
}

TEST_F(Window, AProgramThatNeverMarksFramesIsShownAtItsPolls) {
    // No waitretrace or showscreen is called in this test: the scene is drawn once, and the
    // keywaiting calls in the loop have to bring it to the window.
    graphicsmode();
    const unsigned long window = findwindow(TITLE);
    ASSERT_NE(window, 0u);
    setpalette(8);
    drawscene();
    bool shown = false;
    for (int i = 0; i < 200 && !shown; ++i) {
        keywaiting();
        shown = mismatches(screenshot(window), 2, 0, 0) == 0;
    }
    EXPECT_TRUE(shown);
}

// Polls until the condition holds, at most 30 seconds.
template <typename Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 3000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// xdotool's key commands below name no window and go to whichever has the focus; --sync waits
// until the focus has really moved.
void focus(unsigned long window) { xdotool({"windowfocus", "--sync", std::to_string(window)}); }

TEST_F(Window, HeldKeysAreDownTogetherAndAPressBetweenLooksCountsOnce) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    focus(window);
    // Asking for a press also uses it up, so this discards presses left by earlier tests before
    // the counts at the end are checked.
    for (int scan : {SCAN_LEFT, SCAN_UP, SCAN_A, SCAN_LEFTSHIFT}) keypressed(scan);
    xdotool({"keydown", "Left"});
    xdotool({"keydown", "Up"});
    xdotool({"keydown", "shift"});
    EXPECT_TRUE(eventually([] { return keydown(SCAN_LEFT) && keydown(SCAN_UP) && keydown(SCAN_LEFTSHIFT); }));
    xdotool({"keyup", "Left"});
    EXPECT_TRUE(eventually([] { return !keydown(SCAN_LEFT); }));
    EXPECT_TRUE(keydown(SCAN_UP));
    xdotool({"keyup", "Up"});
    xdotool({"keyup", "shift"});
    EXPECT_TRUE(eventually([] { return !keydown(SCAN_UP) && !keydown(SCAN_LEFTSHIFT); }));
    // Left has been up for a while, yet its press is still reported: it is kept until someone
    // asks.
    EXPECT_EQ(keypressed(SCAN_LEFT), 1);
    EXPECT_EQ(keypressed(SCAN_UP), 1);  // held, however many repeats the host sent
    while (keywaiting()) readkey();

    xdotool({"key", "a"});  // down and up between two looks
    EXPECT_TRUE(eventually([] { return keywaiting(); }));
    // The arrow keys held above left codes in this buffer too; had the loop before not emptied it,
    // one of those would come out here instead.
    EXPECT_EQ(readkey(), 0x1E61);  // the BIOS buffer as ever
    // Waiting for the release makes sure the whole press has been taken in before it is counted.
    // The first keypressed then returns 1 and clears it, so the second returns 0.
    EXPECT_TRUE(eventually([] { return !keydown(SCAN_A); }));
    EXPECT_EQ(keypressed(SCAN_A), 1);
    EXPECT_EQ(keypressed(SCAN_A), 0);
}

// Counts of a button's presses or releases over polls until at least one came.
struct Counted {
    // The position starts off the screen, so one that was never filled in cannot match an expected
    // coordinate.
    int times = 0;
    std::int16_t x = -1, y = -1;
};
// Adds up what each poll returns and stops at the first poll that returns any, leaving the
// position that poll gave. If nothing comes before the time runs out, times stays 0.
Counted counted(int button, bool presses) {
    Counted c;
    eventually([&] {
        c.times += presses ? mousepresses(button, &c.x, &c.y) : mousereleases(button, &c.x, &c.y);
        return c.times > 0;
    });
    return c;
}

TEST_F(Window, ClicksBetweenPollsAreCountedPerButtonWithWhereTheyHappened) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    std::int16_t x, y;
    for (int b : {MOUSE_LEFT, MOUSE_RIGHT, MOUSE_MIDDLE}) {
        mousepresses(b, &x, &y);
        mousereleases(b, &x, &y);
    }
    mousewheel();
    xdotool({"mousemove", "--window", id, "101", "61"});  // (50, 30) at scale 2
    xdotool({"click", "1"});  // shorter than a frame: mousestate would miss it
    xdotool({"mousedown", "3"});  // right down here, up elsewhere; left down and up in between
    xdotool({"mousemove", "--window", id, "201", "161"});
    xdotool({"mousedown", "1"});
    xdotool({"mouseup", "1"});
    xdotool({"mousemove", "--window", id, "301", "261"});
    xdotool({"mouseup", "3"});
    xdotool({"click", "2"});
    const struct {
        int button;
        bool presses;
        int times, x, y;  // since the last call, and where the last one was
    } wants[] = {
        {MOUSE_LEFT, true, 2, 100, 80},   {MOUSE_LEFT, false, 2, 100, 80}, {MOUSE_RIGHT, true, 1, 50, 30},
        {MOUSE_RIGHT, false, 1, 150, 130}, {MOUSE_MIDDLE, true, 1, 150, 130}, {MOUSE_MIDDLE, false, 1, 150, 130},
    };
    for (const auto& w : wants) {
        Counted c = counted(w.button, w.presses);
        if (c.times < w.times) {  // the rest may come at a later poll
            const Counted more = counted(w.button, w.presses);
            c = {c.times + more.times, more.x, more.y};
        }
        EXPECT_EQ(c.times, w.times) << w.button << (w.presses ? " presses" : " releases");
        EXPECT_EQ(c.x, w.x) << w.button;
        EXPECT_EQ(c.y, w.y) << w.button;
    }

    xdotool({"click", "--repeat", "2", "4"});  // the wheel up twice, then down once
    xdotool({"click", "5"});
    int steps = 0;
    eventually([&] {
        steps += mousewheel();
        return steps == 1;
    });
    EXPECT_EQ(steps, 1);
}

TEST_F(Window, TheRetraceCountRisesByTheFramesASleepingProgramMissed) {
    ASSERT_NE(openwindow(), 0u);
    const std::uint32_t before = retracecount();
    const std::uint32_t ms = elapsedms();
    const std::uint64_t start = monotonicns();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    waitretrace();
    const std::uint32_t after = retracecount();
    const std::uint64_t end = monotonicns();
    // 300 ms at 70 frames a second is at least 21 frames, though waitretrace was called only once:
    // the count follows the clock, not the calls. The unsigned difference stays right even if the
    // counter wraps. The 2 extra frames in the upper bound allow for periods partly gone at either
    // end.
    EXPECT_GE(after - before, 300u * 70 / 1000);
    EXPECT_LE(after - before, (end - start) / RETRACE_PERIOD_NS + 2);
    EXPECT_GE(elapsedms() - ms, 300u);
}

struct Geometry {
    int width = 0, height = 0;
};
// Reads the size from xdotool's text. If the window is gone or the text has no such line the
// result stays 0 x 0, which matches no size the tests wait for.
Geometry geometry(unsigned long window) {
    const std::string out = xdotool({"getwindowgeometry", std::to_string(window)});
    Geometry g;
    const std::size_t at = out.find("Geometry: ");
    if (at != std::string::npos) std::sscanf(out.c_str() + at, "Geometry: %dx%d", &g.width, &g.height);
    return g;
}

// The window belongs to this process, so keywaiting is called before each look to let it handle
// pending window events.
bool becomes(unsigned long window, int width, int height) {
    return eventually([&] {
        keywaiting();
        const Geometry g = geometry(window);
        return g.width == width && g.height == height;
    });
}

// Whether the window tells the window manager a largest size it may have
// (SDL gives the largest number as no limit).
bool fixedsize(unsigned long window) {
    const RunResult r = runprogram("/usr/bin/xprop", {"-id", std::to_string(window), "WM_NORMAL_HINTS"});
    return r.out.find("maximum size") != std::string::npos && r.out.find("maximum size: 2147483647") == std::string::npos;
}

TEST_F(Window, TitleScaleAndFullScreenFromCodeTheUsersScaleWins) {
    Variables v({{"QVG_SCALE", nullptr}});
    setwindowtitle("a game loop");
    setwindowscale(3);
    graphicsmode();
    waitretrace();
    unsigned long window = findwindow("a game loop");
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(becomes(window, 960, 600));
    setwindowscale(1);
    EXPECT_TRUE(becomes(window, 320, 200));
    {
        WindowManager manager;  // full screen is the window manager's to grant
        setfullscreen(1);
        EXPECT_TRUE(becomes(window, 1280, 1024));
        setfullscreen(0);
        EXPECT_TRUE(becomes(window, 320, 200));
    }
    // The hints go to the server on the program's connection, the look on the test's.
    setwindowresizable(0);
    EXPECT_TRUE(eventually([&] { return keywaiting(), fixedsize(window); }));
    setwindowresizable(1);
    EXPECT_TRUE(eventually([&] { return keywaiting(), !fixedsize(window); }));
    setwindowtitle("renamed");
    keywaiting();
    EXPECT_NE(findwindow("renamed"), 0u);
    textmode();
    {
        Variables user({{"QVG_SCALE", "2"}});
        setwindowscale(3);
        graphicsmode();
        window = findwindow("renamed");
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(becomes(window, 640, 400));
    }
    textmode();
    setwindowtitle(nullptr);
    setwindowscale(0);
}

TEST_F(Window, TheFirstWindowIsTheLargestWholeScaleThatFitsTheDesktop) {
    Variables v({{"QVG_SCALE", nullptr}});
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(becomes(window, 1280, 800));  // 4 times: 1280 x 1024 has room for no more across
}

Mouse mousenow() {
    Mouse m{};
    mousestate(&m.x, &m.y, &m.buttons);
    return m;
}

TEST_F(Window, TheMouseInTheRightAndBottomBordersIsHeldAtTheEdgeAtScalesTwoAndThree) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    const struct {
        // The margins are half of what the picture leaves over: (700 - 640) / 2 = 30 both ways at
        // scale 2, then (1000 - 960) / 2 = 20 and (700 - 600) / 2 = 50 at scale 3.
        int width, height, left, top, scale;
    } layouts[] = {{700, 460, 30, 30, 2}, {1000, 700, 20, 50, 3}};
    for (const auto& l : layouts) {
        resize(window, l.width, l.height);
        const int right = l.left + 320 * l.scale, bottom = l.top + 200 * l.scale;  // first pixels past the picture
        // In the first layout right is 670 and bottom 430. Window pixel (669, 429) is the
        // picture's last and (670, 50) is already border, yet both give column 319. The last two
        // points straddle a screen pixel's edge: (668, 428) is the first window pixel of (319,
        // 199), while (667, 427) still belongs to (318, 198).
        const struct {
            int wx, wy;
            Mouse want;
        } points[] = {
            {right - 1, bottom - 1, {319, 199, 0}},
            {right, l.top + 10 * l.scale, {319, 10, 0}},
            {l.width - 1, l.top + 20 * l.scale, {319, 20, 0}},
            {l.left + 30 * l.scale, bottom, {30, 199, 0}},
            {l.left + 40 * l.scale, l.height - 1, {40, 199, 0}},
            {l.width - 1, l.height - 1, {319, 199, 0}},
            {right - l.scale, bottom - l.scale, {319, 199, 0}},
            {right - l.scale - 1, bottom - l.scale - 1, {318, 198, 0}},
        };
        for (const auto& p : points) {
            xdotool({"mousemove", "--window", id, std::to_string(p.wx), std::to_string(p.wy)});
            const Mouse want = p.want;
            // The move reaches the program through the X server some time after xdotool returns,
            // so the position is polled rather than read once.
            EXPECT_TRUE(eventually([&] { return mousenow() == want; }))
                << "scale " << l.scale << " at " << p.wx << "," << p.wy << ": " << mousenow();
        }
    }
}

TEST_F(Window, APadReachesTheLoopThroughTheWindowsEvents) {
    ASSERT_NE(openwindow(), 0u);
    VirtualPad pad;
    // SDL passes over a pad's presses while its window lacks the focus, which
    // a server with no window manager gives no one for certain.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(gamepadcount(), 1);
    pad.button(JOY_A, true);
    pad.axis(JOY_LEFTX, -20000);
    EXPECT_TRUE(gamepaddown(0, PAD_A));
    EXPECT_EQ(gamepadaxis(0, PAD_LEFTX), -20000);
    pad.button(JOY_A, false);
    EXPECT_FALSE(gamepaddown(0, PAD_A));
    EXPECT_EQ(gamepadpressed(0, PAD_A), 1);
}

}  // namespace
