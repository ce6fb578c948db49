// Art brought in with qvg, loaded back out of a library with the toolkit: the
// sprites of a sprite file in a row on a starry sky, each named in a font out
// of the same library, and the screen saved as a PNG.
//
//   artshow LIBRARY SPRITES.SPR FONT.VGF OUT.PNG
#include <cstdio>

#include "formats/font.h"
#include "qvg/platform/dos/heap.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/library.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;

namespace {

using i16 = std::int16_t;

constexpr std::uint8_t SKY = 240;  // ramp of 12 dark blues, out of the sprites' colours
constexpr std::uint8_t STAR = 252;
constexpr std::uint8_t INK = 253;
constexpr std::uint8_t SHADOW = 254;

const char* const NAMES[] = {"ship", "rock", "star", "ufo", "love", "tree", "key"};

int show(const char* library, const char* spritefile, const char* fontfile, const char* pngname) {
    graphicsmode();
    setlibfile(library);
    Palette palette{};
    SpriteTable sprites{};
    loadspritefile(palette, spritefile, sprites);  // out of the library: ends the program if missing
    std::uint32_t fontsize = 0;
    std::uint8_t* fontbytes = lib2buf(fontfile, &fontsize);
    const FontImage font{fontbytes, fontsize};

    for (int i = 0; i < 12; ++i) putrgb(static_cast<i16>(SKY + i), 0, static_cast<i16>(i), static_cast<i16>(8 + 2 * i), palette);
    putrgb(STAR, 63, 63, 50, palette);
    putrgb(INK, 63, 63, 63, palette);
    putrgb(SHADOW, 0, 0, 0, palette);
    setdacrange(0, 255, palette.data());
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        setdrawcolor(static_cast<i16>(SKY + y * 12 / SCREEN_HEIGHT));
        drawline(0, static_cast<i16>(y), SCREEN_WIDTH - 1, static_cast<i16>(y));
    }
    setdrawcolor(STAR);
    for (int i = 0; i < 60; ++i) plot(static_cast<i16>(i * 97 % 320), static_cast<i16>(i * 53 % 110));

    texttransparency(0);
    auto label = [&](int x, int y, const char* text) {
        textforecolor(SHADOW);
        drawtext(static_cast<i16>(x + 1), static_cast<i16>(y + 1), text, &font);
        textforecolor(INK);
        drawtext(static_cast<i16>(x), static_cast<i16>(y), text, &font);
    };
    label(static_cast<int>(160 - textwidth("Brought in with qvg", &font) / 2), 12, "Brought in with qvg");
    int x = 14;
    for (int slot = 1; slot < SPRITE_SLOTS && x < SCREEN_WIDTH - 20; ++slot) {
        if (spriteinuse[slot] != 1) continue;
        const Block* sprite = sprites[slot];
        // Twice the size, pixel by pixel, colour 0 left transparent.
        for (int y = 0; y < blockheight(sprite); ++y)
            for (int bx = 0; bx < blockwidth(sprite); ++bx) {
                const std::uint8_t colour = sprite[4 + y * blockwidth(sprite) + bx];
                if (colour == 0) continue;
                setdrawcolor(colour);
                fillrect(static_cast<i16>(x + 2 * bx), static_cast<i16>(120 - 2 * blockheight(sprite) + 2 * y),
                         static_cast<i16>(x + 2 * bx + 1), static_cast<i16>(121 - 2 * blockheight(sprite) + 2 * y));
            }
        const char* name = slot <= 7 ? NAMES[slot - 1] : "";
        label(static_cast<int>(x + blockwidth(sprite) - textwidth(name, &font) / 2), 130, name);
        x += 2 * blockwidth(sprite) + 12;
    }
    label(static_cast<int>(160 - textwidth("PNG -> qvg -> HOARD -> toolkit", &font) / 2), 170,
          "PNG -> qvg -> HOARD -> toolkit");

    const bool saved = savescreen(pngname);
    heapfree(fontbytes);
    releasesprites(sprites);
    textmode();
    if (!saved) {
        std::printf("Cannot write %s\n", pngname);
        return 1;
    }
    std::printf("Saved as %s\n", pngname);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) return show(argv[1], argv[2], argv[3], argv[4]);
    std::printf("Usage: artshow LIBRARY SPRITES.SPR FONT.VGF OUT.PNG\n");
    return 1;
}
