// showblock: draws a block file in the colours of its palette file, centred
// on the screen above a strip of all 256 colours, and saves the screen as a PNG.
// Usage: showblock <file.PAL> <file.BLK> <out.png>
#include <cstdio>

#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/library.h"

namespace {

constexpr int STRIP_TOP = SCREEN_HEIGHT - 12;

Palette palette;

bool fail(const char* what, const char* name) {
    std::fprintf(stderr, "showblock: %s%s%s\n", what, *what ? " " : "", name);
    return false;
}

void drawpalettestrip() {
    int left = (SCREEN_WIDTH - 256) / 2;
    for (int colour = 0; colour < 256; ++colour) {
        setdrawcolor(static_cast<std::int16_t>(colour));
        fillrect(static_cast<std::int16_t>(left + colour), STRIP_TOP + 2, static_cast<std::int16_t>(left + colour),
                 SCREEN_HEIGHT - 3);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: showblock <file.PAL> <file.BLK> <out.png>\n");
        return 1;
    }
    Block* block = nullptr;
    if (!loadpalette(argv[1], palette) || !(block = loadblock(argv[2]))) {
        fail("", loaderror());
        return 1;
    }
    if (blockheight(block) > STRIP_TOP) {
        fail("taller than the space above the strip:", argv[2]);
        return 1;
    }

    graphicsmode();
    setdacrange(0, 255, palette.data());
    clearscreen(0);
    drawblock(static_cast<std::int16_t>((SCREEN_WIDTH - blockwidth(block)) / 2),
              static_cast<std::int16_t>((STRIP_TOP - blockheight(block)) / 2), block, 0);
    drawpalettestrip();
    bool saved = savescreen(argv[3]);
    textmode();
    releaseblock(block);
    if (!saved) {
        // Why: not written (the old file stays), or written but not confirmed.
        std::fprintf(stderr, "showblock: %s: %s\n", argv[3], saveerror());
        return 1;
    }
    std::printf("showblock: %s\n", argv[3]);
    return 0;
}
