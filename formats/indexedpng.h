#pragma once
// Indexed PNG images of any size in 6-bit DAC colours: the one encoder behind
// every picture our programs write.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvg::formats {

// Encodes width x height pixels (rows pitch bytes apart) as an 8-bit indexed
// PNG whose 256 palette entries are dac's (768 bytes of 6-bit red, green,
// blue) scaled by dac6to8 (platform/pc/video/dacpixels.h). False, with png empty, when the size is 0 or
// libpng fails.
bool encodeindexedpng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch,
                      const std::uint8_t* dac, std::vector<std::uint8_t>& png);

}  // namespace qvg::formats
