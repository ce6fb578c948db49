// showblock: draws a block file in the colours of its palette file, centred
// on the screen above a strip of all 256 colours, and saves the screen as a PNG.
// Usage: showblock <file.PAL> <file.BLK> <out.png>
#include <cstdio>

#include "formats/bytes.h"
#include "formats/image.h"
#include "platform/dos/dosfile.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"

namespace {

constexpr int STRIP_TOP = SCREEN_HEIGHT - 12;

std::uint8_t blockbytes[BLOCK_MAX_BYTES];
Palette palette;

// Reads up to capacity bytes of a file; false when it cannot be read.
bool readfile(const char* name, std::uint8_t* into, std::uint32_t capacity, std::uint32_t& got) {
    FileHandle file = NOFILE;
    got = 0;
    if (fileopen(name, OpenMode::read, file) != DOS_OK) return false;
    bool ok = fileread(file, into, capacity, got) == DOS_OK;
    fileclose(file);
    return ok;
}

bool fail(const char* what, const char* name) {
    std::fprintf(stderr, "showblock: %s %s\n", what, name);
    return false;
}

bool loadpalette(const char* name) {
    std::uint32_t got = 0;
    if (!readfile(name, palette.data(), PALETTE_BYTES, got)) return fail("cannot read", name);
    if (got != PALETTE_BYTES) return fail("not a palette file:", name);
    return true;
}

// Bytes past the pixels are allowed; a block must fit the screen's strip-free part.
bool loadblock(const char* name) {
    std::uint32_t got = 0;
    if (!readfile(name, blockbytes, BLOCK_MAX_BYTES, got)) return fail("cannot read", name);
    if (got < BLOCK_HEADER_BYTES) return fail("not a block file:", name);
    std::uint32_t width = getle16(blockbytes), height = getle16(blockbytes + 2);
    if (width == 0 || height == 0 || width > SCREEN_WIDTH || height > STRIP_TOP ||
        got < BLOCK_HEADER_BYTES + width * height)
        return fail("not a block that fits the screen:", name);
    return true;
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
    if (!loadpalette(argv[1]) || !loadblock(argv[2])) return 1;

    graphicsmode();
    setdacrange(0, 255, palette.data());
    clearscreen(0);
    const Block* block = blockbytes;
    drawblock(static_cast<std::int16_t>((SCREEN_WIDTH - blockwidth(block)) / 2),
              static_cast<std::int16_t>((STRIP_TOP - blockheight(block)) / 2), block, 0);
    drawpalettestrip();
    bool saved = savescreen(argv[3]);
    textmode();
    if (!saved) {
        // Why: not written (the old file stays), or written but not confirmed.
        std::fprintf(stderr, "showblock: %s: %s\n", argv[3], saveerror());
        return 1;
    }
    std::printf("showblock: %s\n", argv[3]);
    return 0;
}
