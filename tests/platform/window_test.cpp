// The window against a real X server of the test's own: what it shows, pixel
// for pixel, at two scales and after a DAC change; keys and the mouse sent
// through the server; closing it; and no window where none is wanted.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <algorithm>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/pc/video/dacpixels.h"
#include "platform/monotonic.h"
#include "platform/pc/keyboard/keybuffer.h"
#include "platform/pc/window/shownframe.h"
#include "platform/pc/video/video.h"
#include "platform/pc/window/window.h"
#include "tests/support/cli.h"
#include "tests/support/xserver.h"
#include "tests/platform/windowtesting.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/input.h"

using namespace qvg::platform;

namespace {

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        startxserver();
        setenv("QVG_DISPLAY", "window", 1);
        setenv("QVG_SCALE", "2", 1);
        unsetenv("QVG_ASPECT");
    }
    void TearDown() override {
        textmode();
        stopxserver();
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

TEST_F(Window, ShowsTheSurfaceThroughTheDacAtEachWholeScale) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    setpalette(0);
    drawscene();
    waitretrace();
    Screenshot shot = screenshot(window);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 400);
    EXPECT_EQ(mismatches(shot, 2, 0, 0), 0);

    setpalette(17);  // the DAC alone changes
    waitretrace();
    EXPECT_EQ(mismatches(screenshot(window), 2, 0, 0), 0);

    resize(window, 1000, 700);  // scale 3, letterboxed: 20 pixels left and right, 50 above and below
    shot = screenshot(window);
    ASSERT_EQ(shot.width, 1000);
    EXPECT_EQ(mismatches(shot, 3, 20, 50), 0);

    resize(window, 300, 190);  // smaller than the picture: shrunk to fit, black around it
    EXPECT_EQ(screenshot(window).at(0, 0), 0u);
}

// The renderers keep their textures in different pixel orders: each shows the DAC's colours.
TEST_F(Window, EveryRendererShowsTheDacsColours) {
    for (const char* driver : {"opengl", "software"}) {
        SCOPED_TRACE(driver);
        Variables v({{"SDL_RENDER_DRIVER", driver}});
        const unsigned long window = openwindow();
        ASSERT_NE(window, 0u);
        setpalette(17);
        drawscene();
        waitretrace();
        EXPECT_EQ(mismatches(screenshot(window), 2, 0, 0), 0);
        textmode();
    }
}

// Whether a row of the shot is row sy of the surface at scale 2 across.
bool rowshows(const Screenshot& shot, int y, int sy) {
    for (int x = 0; x < shot.width; ++x)
        if (shot.at(x, y) != dacrgb(screenbase[sy * SCREEN_WIDTH + x / 2])) return false;
    return true;
}

TEST_F(Window, TheCrtShapeStretchesTheRowsToFourByThree) {
    setenv("QVG_ASPECT", "4:3", 1);
    const unsigned long window = openwindow();
    unsetenv("QVG_ASPECT");
    ASSERT_NE(window, 0u);
    setpalette(3);
    drawscene();
    waitretrace();
    const Screenshot shot = screenshot(window);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    // Every row of the window is a whole row of the surface, in order, each
    // surface row shown 2 or 3 times (200 rows on 480).
    int sy = 0, repeats = 0;
    for (int y = 0; y < shot.height; ++y) {
        if (!rowshows(shot, y, sy)) {
            ASSERT_TRUE(repeats == 2 || repeats == 3) << "row " << sy << " shown " << repeats << " times";
            ++sy;
            repeats = 0;
            ASSERT_TRUE(sy < SCREEN_HEIGHT && rowshows(shot, y, sy)) << "window row " << y;
        }
        ++repeats;
    }
    EXPECT_EQ(sy, SCREEN_HEIGHT - 1);
}

TEST_F(Window, AfterWaitretracePollsShowNoFrameTheNextWaitShowsTheWholeDrawing) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    clearscreen(0);
    waitretrace();
    const Screenshot before = screenshot(window);
    setpalette(5);
    drawscene();
    keywaiting();  // polls in this and in later frame periods: the drawing may not be done
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    keywaiting();
    std::int16_t x, y, buttons;
    mousestate(&x, &y, &buttons);
    EXPECT_EQ(screenshot(window).pixels, before.pixels);
    waitretrace();
    EXPECT_EQ(mismatches(screenshot(window), 2, 0, 0), 0);
    clearscreen(9);
    showscreen();
    EXPECT_EQ(mismatches(screenshot(window), 2, 0, 0), 0);
}

std::uint64_t periodnow() { return monotonicns() / RETRACE_PERIOD_NS; }

// However often it is asked, with something new each time, the window shows
// at most one frame in a retrace period; asked for the next frame, it shows
// each in a period of its own. Counted by periods of the clock, so a slow
// machine only shows fewer frames.
TEST_F(Window, ARetracePeriodShowsAtMostOneFrame) {
    ASSERT_NE(openwindow(), 0u);
    const std::uint64_t start = periodnow();
    std::uint64_t shown = 0;
    for (int i = 0; i < 3000; ++i) {
        screenbase[i] ^= 1;  // a pixel not changed since the frame shown
        windowshow(SHOW_IF_DUE);
        if (shownframeunchanged()) ++shown;
    }
    EXPECT_GE(shown, 1u);
    EXPECT_LE(shown, periodnow() - start + 1);
    EXPECT_LT(shown, 1000u) << "a frame that is not due is not waited for";  // 3000 calls take a few periods

    const std::uint64_t from = periodnow();
    for (int i = 0; i < 10; ++i) {
        screenbase[i] ^= 1;
        windowshow(SHOW_NEXT_FRAME);
        EXPECT_TRUE(shownframeunchanged()) << "frame " << i << " was not shown";
    }
    EXPECT_GE(periodnow() - from, 9u);
}

// Polls until a key waits, at most 30 seconds (a loaded machine's X server is slow).
bool keyarrives() {
    for (int i = 0; i < 3000; ++i) {
        if (keywaiting()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(Window, KeysReachReadkeyWithTheBiosCodes) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    const struct {
        const char* key;  // as xdotool names it
        std::uint16_t code;
    } keys[] = {
        {"a", 0x1E61},      {"shift+a", 0x1E41}, {"z", 0x2C7A},       {"1", 0x0231},      {"shift+2", 0x0340},
        {"0", 0x0B30},      {"Return", 0x1C0D},  {"Escape", 0x011B},  {"BackSpace", 0x0E08}, {"Tab", 0x0F09},
        {"space", 0x3920},  {"Up", 0x4800},      {"Down", 0x5000},    {"Left", 0x4B00},   {"Right", 0x4D00},
        {"F1", 0x3B00},     {"F10", 0x4400},     {"Home", 0x4700},    {"End", 0x4F00},    {"Prior", 0x4900},
        {"Next", 0x5100},   {"Insert", 0x5200},  {"Delete", 0x5300},  {"shift+F1", 0x5400}, {"ctrl+c", 0x2E03},
        {"alt+x", 0x2D00},  {"ctrl+Left", 0x7300}, {"minus", 0x0C2D}, {"KP_Enter", 0x1C0D},
    };
    xdotool({"windowfocus", "--sync", std::to_string(window)});
    // In groups that the 16-key buffer holds.
    for (std::size_t first = 0; first < std::size(keys); first += KEYBUFFER_KEYS) {
        const std::size_t end = std::min(std::size(keys), first + KEYBUFFER_KEYS);
        std::vector<std::string> args = {"key"};  // to the focused window
        for (std::size_t i = first; i < end; ++i) args.push_back(keys[i].key);
        xdotool(args);
        ASSERT_TRUE(keyarrives());
        EXPECT_TRUE(keywaiting());  // still there: keywaiting takes nothing
        for (std::size_t i = first; i < end; ++i) {
            ASSERT_TRUE(keyarrives()) << "no key for " << keys[i].key;
            EXPECT_EQ(readkey(), keys[i].code) << keys[i].key;
        }
    }
    EXPECT_FALSE(keywaiting());
}

TEST_F(Window, TheBufferKeepsTheFirstSixteenKeys) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    xdotool({"windowfocus", "--sync", std::to_string(window)});
    std::vector<std::string> args = {"key", "alt+Return"};  // full screen on and off: no key
    for (char c = 'a'; c <= 't'; ++c) args.push_back(std::string(1, c));
    args.push_back("alt+Return");
    xdotool(args);
    ASSERT_TRUE(keyarrives());
    for (int i = 0; i < 20; ++i) {
        keywaiting();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (char c = 'a'; c <= 'p'; ++c) {
        ASSERT_TRUE(keywaiting());
        EXPECT_EQ(readkey() & 0xFF, c);
    }
    EXPECT_FALSE(keywaiting());
}

Mouse mousewhen(const Mouse& expected) {
    Mouse m{};
    for (int i = 0; i < 3000; ++i) {  // at most 30 seconds
        mousestate(&m.x, &m.y, &m.buttons);
        if (m == expected) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m;
}

TEST_F(Window, TheMouseIsInScreenCoordinatesAtEveryScale) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    xdotool({"mousemove", "--window", id, "101", "61"});
    EXPECT_EQ(mousewhen({50, 30, 0}), (Mouse{50, 30, 0}));
    xdotool({"mousedown", "1"});
    EXPECT_EQ(mousewhen({50, 30, 1}), (Mouse{50, 30, 1}));
    xdotool({"mousedown", "3"});
    EXPECT_EQ(mousewhen({50, 30, 3}), (Mouse{50, 30, 3}));
    xdotool({"mouseup", "1"});
    xdotool({"mouseup", "3"});
    xdotool({"mousedown", "2"});
    EXPECT_EQ(mousewhen({50, 30, 4}), (Mouse{50, 30, 4}));
    xdotool({"mouseup", "2"});

    resize(window, 1000, 700);  // scale 3 from (20, 50)
    xdotool({"mousemove", "--window", id, std::to_string(20 + 3 * 319 + 2), std::to_string(50 + 3 * 150 + 1)});
    EXPECT_EQ(mousewhen({319, 150, 0}), (Mouse{319, 150, 0}));
    xdotool({"mousemove", "--window", id, "5", "690"});  // in the black border: held at the edge
    EXPECT_EQ(mousewhen({0, 199, 0}), (Mouse{0, 199, 0}));
}

TEST_F(Window, ThePointerIsHiddenOverTheWindowOnlyWhenAsked) {
    const unsigned long window = openwindow();
    ASSERT_NE(window, 0u);
    xdotool({"mousemove", "--window", std::to_string(window), "100", "100"});
    // The program's requests and the test's look go to the server on two
    // connections: the look is repeated until it finds what is wanted (30 s).
    auto becomes = [](bool shows) {
        for (int i = 0; i < 3000; ++i) {
            keywaiting();
            if (pointershows() == shows) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    mousepointer(1);
    EXPECT_TRUE(becomes(true));
    mousepointer(0);
    EXPECT_TRUE(becomes(false));
    xdotool({"mousemove", "1275", "1020"});  // off the window, on the bare screen
    EXPECT_TRUE(becomes(true));
    xdotool({"mousemove", "--window", std::to_string(window), "100", "100"});
    mousepointer(1);
    EXPECT_TRUE(becomes(true));
}

std::string probe() { return WINDOWPROBE_PATH; }

TEST(WindowProgram, ClosingItEndsTheProgramWithStatus255AfterItsExitRoutines) {
    TempDir dir;
    const std::string marker = dir.file("marker");
    auto run = std::async(std::launch::async, [&] { return runprogram(probe(), {"close", marker}); });
    // Asked again until the program has ended, found afresh each time: a
    // request the window does not take yet is not kept for it.
    bool ended = false;
    for (int attempt = 0; attempt < 120 && !ended; ++attempt) {  // a minute
        if (const unsigned long window = findwindow("windowprobe")) askclose(window);
        ended = run.wait_for(std::chrono::milliseconds(500)) == std::future_status::ready;
    }
    ASSERT_TRUE(ended) << "the program did not end when its window was closed";
    const RunResult result = run.get();
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(readtext(marker), "exit routines ran\n");
    EXPECT_EQ(result.err, "");
}

TEST(WindowProgram, NoneOpensWhereNoneIsWantedAndNothingIsSaid) {
    WindowWatch watch;
    {
        Variables v({{"QVG_DISPLAY", "none"}});
        const RunResult r = runprogram(probe(), {"draw"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "drawn\n");
        EXPECT_EQ(r.err, "");
    }
    {
        Variables v({{"QVG_DISPLAY", nullptr}, {"DISPLAY", nullptr}});
        const RunResult r = runprogram(probe(), {"draw"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
    }
    {
        // glyphmill is a batch converter: no window unless QVG_DISPLAY asks.
        TempDir dir;
        Variables v({{"QVG_DISPLAY", nullptr}});
        RunOptions options;
        options.cwd = dir.path();
        const RunResult r = runprogram(GLYPHMILL_PATH, {"missing.spr", "out.vgf"}, options);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(watch.created(), 0);
}

TEST(WindowProgram, ADisplayThatCannotBeOpenedIsOneLineAndTheProgramGoesOn) {
    Variables v({{"QVG_DISPLAY", "window"}, {"DISPLAY", ":999"}});
    const RunResult r = runprogram(probe(), {"draw"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "drawn\n");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("windowprobe: no window ("), std::string::npos) << r.err;
}

TEST(WindowProgram, ReadkeyWithoutWindowOrInputEndsTheProgramAsClosingDoes) {
    TempDir dir;
    Variables v({{"QVG_DISPLAY", "none"}});
    const RunResult r = runprogram(probe(), {"eof", dir.file("marker")});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readtext(dir.file("marker")), "exit routines ran\n");
}

}  // namespace
