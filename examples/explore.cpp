// An interactive walk on the library scene: the arrow keys move a ball over
// it, the mouse's position and buttons are shown in text, a cursor blinks,
// Esc quits. It is written in the toolkit's style: draw straight to the
// screen, wait for the retrace, poll the keyboard.
//
//   explore LIBRARY PASSWORD SPRITES.SPR FONT.VGF [--keys SCRIPT] [--save OUT.PNG]
//
// --keys types a script of keys, one every few frames (words left, right, up,
// down, esc, each optionally *N for N times), then Esc; --save writes the
// screen as a PNG when Esc is read.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "examples/libraryscene.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/input.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

using i16 = std::int16_t;

constexpr int STEP = 3;            // pixels per arrow key
constexpr int SCRIPT_FRAMES = 3;   // frames between scripted keys
constexpr int BLINK_FRAMES = 18;   // frames per phase of the cursor: about 2 blinks a second
constexpr int STATUS_TOP = 156;    // the text line under the scenery
constexpr int STATUS_BOTTOM = 166;

bool parsescript(const char* text, std::vector<std::uint16_t>& keys) {
    const struct {
        const char* name;
        std::uint16_t code;
    } names[] = {{"left", KEY_LEFT}, {"right", KEY_RIGHT}, {"up", KEY_UP}, {"down", KEY_DOWN}, {"esc", KEY_ESC}};
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        int times = 1;
        if (auto star = word.find('*'); star != std::string::npos) {
            times = std::atoi(word.c_str() + star + 1);
            word.resize(star);
        }
        std::uint16_t code = 0;
        for (const auto& n : names)
            if (word == n.name) code = n.code;
        if (code == 0 || times < 1 || times > 1000) return false;
        keys.insert(keys.end(), static_cast<std::size_t>(times), code);
    }
    keys.push_back(KEY_ESC);
    return true;
}

void drawstatus(int frame) {
    std::int16_t x = 0, y = 0, buttons = 0;
    mousestate(&x, &y, &buttons);
    char line[64];
    std::snprintf(line, sizeof line, "mouse %3d,%3d %s%s%s", x, y, buttons & 1 ? "L" : "-", buttons & 4 ? "M" : "-",
                  buttons & 2 ? "R" : "-");
    setdrawcolor(SCENE_BUTTONFACE);
    fillrect(4, STATUS_TOP, 315, STATUS_BOTTOM);
    textforecolor(SCENE_INK);
    texttransparency(0);
    drawtext(8, STATUS_TOP + 2, line, nullptr);
    drawtext(232, STATUS_TOP + 2, "Esc quits", nullptr);
    if (frame / BLINK_FRAMES % 2 == 0) {  // the cursor after the prompt, in its on phase
        setdrawcolor(SCENE_INK);
        fillrect(textx, STATUS_TOP + 8, static_cast<i16>(textx + 7), STATUS_TOP + 9);
    }
}

int explore(const char* library, const char* password, const char* sprites, const char* font,
            const std::vector<std::uint16_t>& script, const char* pngname) {
    LibraryScene scene;
    drawlibraryscene(library, password, sprites, font, scene);
    Block* backdrop = newblock(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
    const Block* ball = scene.ground[1];
    int x = 150, y = 100;
    std::size_t scripted = 0;
    bool saved = true;
    for (int frame = 0;; ++frame) {
        if (scripted < script.size() && frame % SCRIPT_FRAMES == 0) pushkey(script[scripted++]);
        bool quit = false;
        while (!quit && keywaiting()) {
            switch (readkey()) {
                case KEY_LEFT: x -= STEP; break;
                case KEY_RIGHT: x += STEP; break;
                case KEY_UP: y -= STEP; break;
                case KEY_DOWN: y += STEP; break;
                case KEY_ESC: quit = true; break;
                default: break;
            }
        }
        x = std::max(0, std::min(x, SCREEN_WIDTH - blockwidth(ball)));
        y = std::max(0, std::min(y, SCREEN_HEIGHT - blockheight(ball)));
        drawblock(0, 0, backdrop, 0);
        drawblock(static_cast<i16>(x), static_cast<i16>(y), ball, 1);
        drawstatus(frame);
        if (quit) {
            if (pngname) saved = savescreen(pngname);
            break;
        }
        waitretrace();
    }
    releaseblock(backdrop);
    releaselibraryscene(scene);
    textmode();
    if (!saved) {
        std::printf("Cannot write %s\n", pngname);
        return 1;
    }
    if (pngname) std::printf("Screen saved as %s\n", pngname);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::uint16_t> script;
    const char* pngname = nullptr;
    bool ok = argc >= 5;
    for (int i = 5; ok && i < argc; i += 2) {
        if (i + 1 >= argc) ok = false;
        else if (std::strcmp(argv[i], "--keys") == 0) ok = parsescript(argv[i + 1], script);
        else if (std::strcmp(argv[i], "--save") == 0) pngname = argv[i + 1];
        else ok = false;
    }
    if (!ok) {
        std::printf("Usage: explore LIBRARY PASSWORD SPRITES.SPR FONT.VGF [--keys SCRIPT] [--save OUT.PNG]\n");
        return 1;
    }
    return explore(argv[1], argv[2], argv[3], argv[4], script, pngname);
}
