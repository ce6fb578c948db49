#pragma once
// The nearest of a palette's colours 1 to 255 to a 6-bit colour, by squared
// distance in 6-bit values, the lower entry on a tie. The entries are kept in
// order of red, so that a search walks out from the colour's red and stops
// where red alone is farther than the best found.
#include <array>
#include <cstdint>

#include "formats/image.h"

namespace qvg::cli {

class NearestColour {
public:
    explicit NearestColour(const Palette& palette);
    // key as sixbitkey gives it; the palette's bytes may be any (a file's).
    int find(int key) const;

private:
    struct Entry {
        int red, green, blue, index;
    };
    std::array<Entry, 255> byred_;
    std::array<int, 257> firstwithred_;  // the first of byred_ whose red is at least r (any byte)
};

}  // namespace qvg::cli
