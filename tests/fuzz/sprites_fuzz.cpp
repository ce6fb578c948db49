// The sprite loader on arbitrary file bytes: every block it makes has a size
// a block can have, and releasing the set gives all its memory back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qvg/platform/dos/heap.h"
#include "tests/fuzz/scratchfile.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool started = [] {
        graphicsmode();
        return true;
    }();
    (void)started;
    std::FILE* f = std::fopen(scratchfile().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    std::uint64_t held = heapinuse();
    static SpriteTable table{};
    static Palette palette{};
    loadspritefile(palette, scratchfile().c_str(), table);
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        if (spriteinuse[slot] != 1) continue;
        int w = blockwidth(table[slot]), h = blockheight(table[slot]);
        if (w < 1 || w > 320 || h < 1 || h > 200) std::abort();
    }
    for (std::uint8_t v : palette)
        if (v > 63) std::abort();
    releasesprites(table);
    if (heapinuse() != held) std::abort();
    return 0;
}
