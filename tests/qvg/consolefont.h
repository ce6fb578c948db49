#pragma once
// A console font as the test's own yardstick: unpacked with gzip, its Unicode
// table read with kbd's psfgettable, each glyph's bits taken straight from
// the file. Nothing here shares code with the program under test.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ReferenceFont {
    int width = 0, height = 0;
    std::size_t bitmaps = 0, glyphbytes = 0;  // where the glyphs start, bytes per glyph
    std::vector<std::uint8_t> bytes;          // the unpacked file
    std::map<std::uint32_t, int> glyphof;     // code point -> first glyph listing it
    bool set(int glyph, int x, int y) const {
        const std::size_t row = (static_cast<std::size_t>(width) + 7) / 8;
        return (bytes[bitmaps + glyph * glyphbytes + y * row + x / 8] >> (7 - x % 8)) & 1;
    }
};

ReferenceFont referencefont(const std::string& gzpath, const std::string& workdir);
