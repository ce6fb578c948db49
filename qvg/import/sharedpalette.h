#pragma once
// One palette for many pictures, so that each comes in with --palette.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/image.h"

// Colours 1 to 255 of a palette chosen over all the pictures (RGBA, as
// rgbaof gives them) together; colour 0 stays black, for the transparent
// pixels (alpha below half), which take no part. When the pictures hold at
// most 255 colours in 6 bits, those colours in the order they first appear;
// otherwise libimagequant's choice over one histogram of all the pictures,
// refined by a few steps towards the least error in 6 bits,
// each picture weighing the same however many pixels it has. False, with
// problem set, when no picture has an opaque pixel or the quantiser fails.
// reserve N (0..255) keeps entries 0..N-1 as the default mode 13h palette
// has them and chooses entries N..255 (1..255 when N is 0) around them.
bool sharedpalette(const std::vector<std::vector<std::uint8_t>>& pictures, Palette& palette, std::string& problem,
                   int reserve = 0);

// The same a picture at a time: memory is the histogram's (a fixed table of
// the 6-bit colours), never the pictures'.
struct ColourHistogram {
    std::vector<double> weights;  // by 6-bit colour key
    std::vector<int> keys;        // the opaque colours, in the order they first appear
    std::size_t pictures = 0;     // added so far (the quantiser's effort depends on it)
};
void addpicture(ColourHistogram& histogram, const std::vector<std::uint8_t>& rgba);
bool histogrampalette(const ColourHistogram& histogram, Palette& palette, std::string& problem, int reserve = 0);
