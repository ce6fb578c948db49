// The loaders of the art pipeline's files on arbitrary bytes, as a loose file
// and as a library whose members they read (in the mode where loads return):
// every block has a size a block can have, every palette value is 0..63, a
// failed palette load leaves the palette as it was, and all memory comes back.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/heap.h"
#include "tests/fuzz/scratchfile.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/library.h"
#include "toolkit/sound.h"

namespace {

void loadall(const char* block, const char* palette, const char* sound) {
    std::uint64_t held = heapinuse();
    if (Block* b = loadblock(block)) {
        const int w = blockwidth(b), h = blockheight(b);
        if (w < 1 || w > 320 || h < 1 || h > 200) std::abort();
        releaseblock(b);
    }
    Palette colours;
    colours.fill(99);
    if (loadpalette(palette, colours)) {
        for (std::uint8_t v : colours)
            if (v > 63) std::abort();
    } else {
        for (std::uint8_t v : colours)
            if (v != 99) std::abort();
    }
    Sample s{};
    if (loadsample(sound, &s) && (!s.data || s.length == 0)) std::abort();
    releasesample(&s);
    if (heapinuse() != held) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(scratchfile().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
    setloadfailure(LOAD_RETURNS);
    releaselibfile();
    const char* path = scratchfile().c_str();
    loadall(path, path, path);
    setlibfile(path);
    loadall("BG.BLK", "ART.PAL", "HIT.WAV");
    return 0;
}
