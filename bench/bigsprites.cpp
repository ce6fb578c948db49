// bigsprites: a sprite file of about 1 MB, every slot 1 to 199 in use with a
// 72 x 72 sprite of lines and boxes drawn by the toolkit, for the viewer page's
// timing beside qvg show.
// Usage: bigsprites <out.spr>
#include <cstdio>

#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bigsprites <out.spr>\n");
        return 1;
    }
    constexpr int SIDE = 72;
    Palette palette{};
    for (int i = 1; i < 256; ++i)
        putrgb(static_cast<std::int16_t>(i), static_cast<std::int16_t>(i % 64), static_cast<std::int16_t>((i * 3) % 64),
               static_cast<std::int16_t>(63 - i % 64), palette);
    SpriteTable sprites{};
    graphicsmode();
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        clearscreen(static_cast<std::int16_t>(slot % 7));
        for (int k = 0; k < 12; ++k) {
            setdrawcolor(static_cast<std::int16_t>(1 + (slot * 13 + k * 29) % 255));
            drawline(0, static_cast<std::int16_t>(k * 6), static_cast<std::int16_t>(SIDE - 1),
                     static_cast<std::int16_t>((slot + k * 11) % SIDE));
            fillrect(static_cast<std::int16_t>((slot + k * 7) % 60), static_cast<std::int16_t>(k * 5),
                     static_cast<std::int16_t>((slot + k * 7) % 60 + 8), static_cast<std::int16_t>(k * 5 + 6));
        }
        sprites[slot] = newblock(0, 0, SIDE - 1, SIDE - 1);
        spriteinuse[slot] = 1;
    }
    textmode();
    if (!savespritefile(argv[1], palette, sprites)) {
        std::fprintf(stderr, "bigsprites: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
