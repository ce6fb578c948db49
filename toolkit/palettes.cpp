// Palette files (768 bytes of 6-bit red, green, blue) and colours by value.
#include <cstring>
#include <string>

#include "toolkit/graphics.h"
#include "toolkit/library.h"
#include "toolkit/loadfailure.h"
#include "toolkit/loadsource.h"

namespace qvg::toolkit {
namespace {

constexpr const char* KIND = "palette";

bool readpalette(LoadSource& source, const std::string& name, std::uint8_t (&colours)[PALETTE_BYTES]) {
    // Only a longer file is refused here; a shorter one goes on to readloadsource, which records
    // it as cut short. The comma drops the code loadfails returns, so the result is false.
    if (source.size > PALETTE_BYTES) return loadfails(LOAD_NOT_PALETTE, "Not a palette file: " + name), false;
    if (!readloadsource(source, colours, PALETTE_BYTES, KIND, name.c_str())) return false;
    for (std::uint8_t value : colours)
        if (value > 63) return loadfails(LOAD_NOT_PALETTE, "Not a palette file: " + name), false;
    return true;
}

}  // namespace
}  // namespace qvg::toolkit

int loadpalette(const char* name, std::uint8_t* palette) {
    using namespace qvg::toolkit;
    LoadSource source;
    if (openloadsource(name, KIND, source) != LOAD_OK) return 0;
    std::uint8_t colours[PALETTE_BYTES];
    // openloadsource fails for a null name, so name can become a std::string here. Reading into a
    // local array leaves the caller's palette untouched when the load fails.
    const bool loaded = readpalette(source, name, colours);
    closeloadsource(source);
    if (loaded && palette) std::memcpy(palette, colours, PALETTE_BYTES);
    return loaded ? 1 : 0;
}

// Compares squared distances over entries 1 to 255, so index 0, which keyed drawing skips, is
// never the answer. On a tie the lower index stays: for red 10, entries of red 8 and red 12 with
// equal green and blue both differ by 4, and the first one wins.
int nearestcolour(const std::uint8_t* palette, int r, int g, int b) {
    if (!palette) return 1;
    int best = 1;
    long bestdistance = -1;
    for (int i = 1; i < 256; ++i) {
        const long dr = palette[i * 3] - r, dg = palette[i * 3 + 1] - g, db = palette[i * 3 + 2] - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestdistance < 0 || distance < bestdistance) {
            best = i;
            bestdistance = distance;
        }
    }
    return best;
}
