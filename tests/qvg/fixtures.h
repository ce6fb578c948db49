#pragma once
// Small files of every kind qvg shows, built with the layouts of formats/ and
// the toolkit's own writers, for the golden pictures and the command tests.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

Bytes fixturepalette();                 // 768 bytes: a ramp with colour 0 black
Bytes fixturesprites();                 // slots 1, 7 and 199 in use, of three sizes
Bytes fixturefont();                    // glyphs of four sizes for a handful of codes
Bytes fixtureblock();                   // 11 x 7
Bytes fixturecel();                     // 9 x 5, in the fixture palette
// A library of the given members (name, bytes), with password (empty: none).
Bytes fixturelibrary(const std::vector<std::pair<std::string, Bytes>>& members, const std::string& password,
                     std::int32_t seed = 0x2A5B1C3D);

// An indexed PNG decoded: size, the palette's 8-bit values, the indices.
struct DecodedPng {
    int width = 0;
    int height = 0;
    Bytes colours;  // 3 per palette entry
    Bytes pixels;
};
bool decodepng(const Bytes& png, DecodedPng& decoded);
