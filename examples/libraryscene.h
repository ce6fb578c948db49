#pragma once
// The demo's library scene, shared by the example programs.
#include <array>

#include "formats/font.h"
#include "qvg/formats/image.h"
#include "qvg/toolkit/blocks.h"

struct LibraryScene {
    Palette palette{};
    SpriteTable sprites{};
    std::uint8_t* fontbytes = nullptr;
    FontImage font{};
    std::array<Block*, 6> ground{};  // tree, ball, house, flower, marble, small tree
};

// Sets the library and its password, enters graphics mode, loads the sprites
// and the font out of the library and draws the scene on the screen.
void drawlibraryscene(const char* library, const char* password, const char* spritesname, const char* fontname,
                      LibraryScene& scene);
void releaselibraryscene(LibraryScene& scene);

// Scene colours the examples draw with.
enum : std::uint8_t {
    SCENE_INK = 242,
    SCENE_BUTTONLIGHT = 253,
    SCENE_BUTTONFACE = 254,
    SCENE_BUTTONDARK = 255,
};
