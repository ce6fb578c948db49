#pragma once
// Animator CEL pictures: a 32-byte header, a 768-byte palette of 6-bit
// values, then width x height pixel bytes row by row from the top.
//
//   0   LE16  magic 0x9119
//   2   LE16  width
//   4   LE16  height
//   6   LE16  x position, 8 LE16 y position
//   10  byte  bits per pixel (8), 11 byte compression (0 = none)
//   12  LE32  bytes of pixel data
//   16  16 bytes reserved (0)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/bytes.h"
#include "qvg/formats/image.h"

namespace qvg::formats {

constexpr std::uint16_t CEL_MAGIC = 0x9119;
constexpr std::size_t CEL_WIDTH_OFFSET = 2;
constexpr std::size_t CEL_HEIGHT_OFFSET = 4;
constexpr std::size_t CEL_HEADER_BYTES = 32;
constexpr std::size_t CEL_PALETTE_OFFSET = CEL_HEADER_BYTES;
constexpr std::size_t CEL_PIXELS_OFFSET = CEL_PALETTE_OFFSET + PALETTE_BYTES;
static_assert(CEL_PIXELS_OFFSET == 800);

// A whole CEL file of an 8-bit, uncompressed picture.
inline std::vector<std::uint8_t> celfilebytes(std::uint16_t width, std::uint16_t height, const Palette& palette,
                                              const std::uint8_t* pixels) {
    const std::size_t count = std::size_t{width} * height;
    std::vector<std::uint8_t> bytes(CEL_PIXELS_OFFSET + count, 0);
    putle16(bytes.data(), CEL_MAGIC);
    putle16(bytes.data() + CEL_WIDTH_OFFSET, width);
    putle16(bytes.data() + CEL_HEIGHT_OFFSET, height);
    bytes[10] = 8;
    putle32(bytes.data() + 12, static_cast<std::uint32_t>(count));
    std::copy(palette.begin(), palette.end(), bytes.begin() + CEL_PALETTE_OFFSET);
    std::copy(pixels, pixels + count, bytes.begin() + CEL_PIXELS_OFFSET);
    return bytes;
}

}  // namespace qvg::formats
