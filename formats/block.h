#pragma once
// The block layout, shared by .BLK files, the sprites of a sprite file and the
// toolkit's blocks in memory: width and height, 16 bits little-endian each
// (BLOCK_HEADER_BYTES), then width x height pixels, row by row from the top
// left. Every reader and writer of a block's header goes through here.
#include <cstddef>
#include <cstdint>

#include "formats/bytes.h"
#include "qvg/formats/image.h"

namespace qvg::formats {

struct BlockSize {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
};

inline void putblocksize(std::uint8_t* block, std::uint16_t width, std::uint16_t height) {
    putle16(block, width);
    putle16(block + 2, height);
}

inline BlockSize getblocksize(const std::uint8_t* block) { return {getle16(block), getle16(block + 2)}; }

// The size in a block's first length bytes: a field cut short reads as 0.
inline BlockSize blocksizein(const std::uint8_t* bytes, std::size_t length) {
    return {length >= 2 ? getle16(bytes) : std::uint16_t{0}, length >= 4 ? getle16(bytes + 2) : std::uint16_t{0}};
}

// Header and pixels together.
inline std::size_t blockbytes(std::size_t width, std::size_t height) { return BLOCK_HEADER_BYTES + width * height; }
inline std::size_t blockbytes(const std::uint8_t* block) {
    const BlockSize size = getblocksize(block);
    return blockbytes(size.width, size.height);
}

inline std::uint8_t* blockpixels(std::uint8_t* block) { return block + BLOCK_HEADER_BYTES; }
inline const std::uint8_t* blockpixels(const std::uint8_t* block) { return block + BLOCK_HEADER_BYTES; }

}  // namespace qvg::formats
