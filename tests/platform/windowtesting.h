#pragma once
// What the window tests share: a scene and its check against a screenshot,
// resizing, a fresh window per test, and variables set for a scope.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/pc/video/dacpixels.h"
#include "tests/support/xserver.h"
#include "qvg/toolkit/graphics.h"

inline const std::string TITLE = "window_tests";

// A scene of many colours and a palette with every register different.
inline void drawscene() {
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) screenbase[y * SCREEN_WIDTH + x] = static_cast<std::uint8_t>(x / 3 + y * 7);
}

inline void setpalette(int seed) {
    std::uint8_t table[768];
    for (int i = 0; i < 256; ++i) {
        table[i * 3] = static_cast<std::uint8_t>((i + seed) % 64);
        table[i * 3 + 1] = static_cast<std::uint8_t>((i * 7 + seed) % 64);
        table[i * 3 + 2] = static_cast<std::uint8_t>((255 - i + seed * 3) % 64);
    }
    setdacrange(0, 255, table);
}

inline std::uint32_t dacrgb(std::uint8_t index) {
    std::uint8_t rgb[3];
    getdacrange(index, index, rgb);
    using qvg::platform::dac6to8;
    return static_cast<std::uint32_t>(dac6to8(rgb[0])) << 16 | dac6to8(rgb[1]) << 8 | dac6to8(rgb[2]);
}

// How many pixels of the shot differ from the surface through the DAC, shown
// at scale with its top-left corner at (left, top) and black all around.
inline int mismatches(const Screenshot& shot, int scale, int left, int top) {
    int wrong = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const int sx = (x - left) / scale, sy = (y - top) / scale;
            const bool inside = x >= left && y >= top && sx < SCREEN_WIDTH && sy < SCREEN_HEIGHT;
            const std::uint32_t want = inside ? dacrgb(screenbase[sy * SCREEN_WIDTH + sx]) : 0;
            if (shot.at(x, y) != want) ++wrong;
        }
    return wrong;
}

// Resizes the window, moved to the screen's corner so that all of it is on
// the screen, and waits until the server has it at that size.
inline void resize(unsigned long window, int width, int height) {
    xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
    xdotool({"windowsize", "--sync", std::to_string(window), std::to_string(width), std::to_string(height)});
    for (int i = 0; i < 2000; ++i) {  // half a minute of frames, or more on a loaded machine
        waitretrace();
        if (screenshot(window).width == width) break;
    }
    for (int i = 0; i < 5; ++i) waitretrace();
}

// Each test starts with no window, so that the first graphicsmode opens a new one.
class Window : public ::testing::Test {
protected:
    void SetUp() override { textmode(); }
    void TearDown() override { textmode(); }
};

inline unsigned long openwindow() {
    graphicsmode();
    waitretrace();
    const unsigned long window = findwindow(TITLE);
    if (window == 0) ADD_FAILURE() << "no window appeared";
    return window;
}

// Environment variables set for the length of a scope.
class Variables {
public:
    explicit Variables(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (auto& [name, value] : values) {
                const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~Variables() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

struct Mouse {
    std::int16_t x, y, buttons;
    bool operator==(const Mouse&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Mouse& m) {
    return out << "(" << m.x << ", " << m.y << ") buttons " << m.buttons;
}
