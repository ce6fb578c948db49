#pragma once
// Reading PNG pictures through libpng, from bytes in memory. Any bytes are
// safe: a damaged or foreign file is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Largest picture read: 16384 pixels a side and 16 Mi pixels in all.
constexpr int PNG_MAX_SIDE = 16384;
constexpr std::uint64_t PNG_MAX_PIXELS = std::uint64_t{1} << 24;
// Image data that unpacks to more than the rows need by this much is refused.
constexpr std::uint64_t PNG_MAX_EXCESS = 64 * 1024;

struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;                // a palette image: pixels are indices
    std::vector<std::uint8_t> pixels;    // indexed: 1 byte a pixel; otherwise RGBA, 4 bytes a pixel
    std::vector<std::uint8_t> colours;   // indexed: the palette, 3 bytes (8-bit R, G, B) an entry
    std::vector<std::uint8_t> alphas;    // indexed: each entry's alpha (tRNS); entries past its end are opaque
    std::vector<std::pair<std::string, std::string>> texts;  // text chunks: keyword, text
};

// True when the bytes start with the PNG signature (8 bytes).
constexpr std::size_t PNG_SIGNATURE_BYTES = 8;
bool haspngsignature(const std::uint8_t* data, std::size_t size);
// True as well for a file cut short inside the signature.
bool startslikepng(const std::uint8_t* data, std::size_t size);

// False, with problem set, for anything that is not a whole, sound PNG.
bool readpng(const std::uint8_t* data, std::size_t size, PngPicture& picture, std::string& problem);

// The text of the first text chunk with this keyword, or null.
const std::string* pngtext(const PngPicture& picture, const std::string& keyword);
