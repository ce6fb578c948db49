#pragma once
// Indexed PNG images of any size in 6-bit DAC colours: the one encoder behind
// every picture our programs write.
#include <cstddef>
#include <cstdint>
#include <vector>

// A 6-bit DAC intensity (0..63; higher values count as 63) as an 8-bit PNG
// value, rounded: 0 stays 0, 63 becomes 255.
std::uint8_t dacto8bit(std::uint8_t value);

// Encodes width x height pixels (rows pitch bytes apart) as an 8-bit indexed
// PNG whose 256 palette entries are dac's (768 bytes of 6-bit red, green,
// blue) scaled by dacto8bit. False, with png empty, when the size is 0 or
// libpng fails.
bool encodeindexedpng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch,
                      const std::uint8_t* dac, std::vector<std::uint8_t>& png);
