// qvg view against an X server of the test's own: the window shows the
// picture qvg show draws, centred or panned by keys, and ends on Esc; with no
// window to open it says so and fails.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "platform/pc/video/dacpixels.h"
#include "qvg/render/render.h"
#include "qvg/render/viewport.h"
#include "tests/qvg/fixtures.h"
#include "tests/support/cli.h"
#include "tests/support/xserver.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

const std::string QVG = QVG_PATH;

// qvg view beside the test; killed at the test's end should a key never arrive.
StartedProgram startview(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> command = {"view"};
    command.insert(command.end(), args.begin(), args.end());
    return StartedProgram(QVG, command, RunOptions{dir.path(), 0, {}});
}

class XServerEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        startxserver();
        setenv("QVG_DISPLAY", "window", 1);
        setenv("QVG_SCALE", "1", 1);
        unsetenv("QVG_ASPECT");
    }
    void TearDown() override { stopxserver(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new XServerEnvironment);

// The screen qvg view should show of these bytes at this viewport, as colours.
std::vector<std::uint32_t> expectedscreen(const Bytes& bytes, const Bytes& palette, int scale, Viewport view) {
    RenderRequest request;
    request.bytes = bytes.data();
    request.length = bytes.size();
    request.scale = scale;
    if (!palette.empty()) request.palette = palette.data(), request.palettelength = palette.size();
    Picture picture;
    std::string error;
    EXPECT_TRUE(renderpicture(request, picture, error)) << error;
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    drawviewport(picture, view, screen.data());
    std::vector<std::uint32_t> colours;
    for (std::uint8_t index : screen) {
        const std::uint8_t* rgb = picture.palette.data() + 3 * index;
        colours.push_back(static_cast<std::uint32_t>(dac6to8(rgb[0])) << 16 | dac6to8(rgb[1]) << 8 | dac6to8(rgb[2]));
    }
    return colours;
}

// The view's window once it shows what is wanted (frames come at 70 Hz),
// looked up by the program's own id each time: a first window that SDL maps
// and destroys again is passed over. 0 if none shows it within so many seconds.
unsigned long showing(StartedProgram& view, const std::vector<std::uint32_t>& wanted, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (view.running() && std::chrono::steady_clock::now() < deadline) {
        const unsigned long window = programwindow(view.pid(), "qvg", 1);
        try {
            if (window) {
                const Screenshot shot = screenshot(window);
                if (shot.width == SCREEN_WIDTH && shot.height == SCREEN_HEIGHT && shot.pixels == wanted)
                    return window;
            }
        } catch (const std::runtime_error&) {  // the window went while xwd looked at it
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// xdotool, stopped after five seconds: a focus wait on a window that is
// closing would otherwise wait for ever. True when it did what was asked.
bool xdo(const std::vector<std::string>& args) {
    std::vector<std::string> command = {"5", "/usr/bin/xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    return runprogram("/usr/bin/timeout", command).status == 0;
}

// A key to the view's window, focused first.
void key(unsigned long window, const char* name) {
    ASSERT_TRUE(xdo({"windowfocus", "--sync", std::to_string(window)}));
    ASSERT_TRUE(xdo({"key", name}));  // to the focused window
}

// Sends the key that ends the view and waits for the program to end; a key
// sent while the window was still taking focus can be lost, so while the
// program runs it is sent again, a few times.
RunResult endwith(unsigned long window, const char* name, StartedProgram& view) {
    RunResult result;
    bool ended = false;
    for (int attempt = 0; attempt < 5 && !ended; ++attempt) {
        xdo({"windowfocus", "--sync", std::to_string(window)}) && xdo({"key", name});
        ended = view.waitfor(3, result);
    }
    EXPECT_TRUE(ended) << "qvg view did not end on " << name;
    return result;
}

TEST(QvgView, ShowsTheBlockCentredInItsPaletteAndEndsOnEsc) {
    TempDir dir;
    writebytes(dir.file("tile.blk"), fixtureblock());
    writebytes(dir.file("TILE.PAL"), fixturepalette());
    auto view = startview(dir, {"tile.blk"});
    const unsigned long window = showing(view, expectedscreen(fixtureblock(), fixturepalette(), 1, {}));
    ASSERT_NE(window, 0u) << "no window of qvg view showed the block";
    const RunResult result = endwith(window, "Escape", view);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
}

TEST(QvgView, KeysPanAPictureLargerThanTheScreen) {
    TempDir dir;
    writebytes(dir.file("colours.pal"), fixturepalette());  // 256 x 256 swatches: 56 rows below the screen
    auto view = startview(dir, {"colours.pal", "--scale", "2"});
    const Bytes palette = fixturepalette();
    const unsigned long window = showing(view, expectedscreen(palette, {}, 2, {}));
    ASSERT_NE(window, 0u) << "no window showed the top-left corner first";
    // At scale 2 the picture is 512 x 512: End shows its bottom-right corner.
    // The first key may be lost while the window takes focus; End again is
    // the same key, so it is sent until it shows. The next key finds focus.
    const std::vector<std::uint32_t> corner = expectedscreen(palette, {}, 2, {512 - SCREEN_WIDTH, 512 - SCREEN_HEIGHT});
    unsigned long shown = 0;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        key(window, "End");
        shown = showing(view, corner, 5);
    }
    EXPECT_EQ(shown, window);
    key(window, "Left");
    EXPECT_EQ(showing(view, expectedscreen(palette, {}, 2, {512 - SCREEN_WIDTH - 16, 512 - SCREEN_HEIGHT})), window);
    EXPECT_EQ(endwith(window, "q", view).status, 0);
}

TEST(QvgView, WithoutAWindowItSaysSoAndFails) {
    TempDir dir;
    writebytes(dir.file("tile.blk"), fixtureblock());
    setenv("QVG_DISPLAY", "none", 1);
    const RunResult result = runprogram(QVG, {"view", "tile.blk"}, RunOptions{dir.path(), 0, {}});
    setenv("QVG_DISPLAY", "window", 1);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "qvg view: tile.blk: no window to show it in (no display; qvg show writes a PNG)\n");
}

}  // namespace
