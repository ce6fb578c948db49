#pragma once
// Sprite files: a palette and up to 199 sprites.
//
//   0    LE16       a word readers ignore (writers store 0)
//   2    13 bytes   magic " Sprite File ", ASCII letters in any case
//   15   768 bytes  the palette (formats/image.h), values 0..63
//   783  LE16       the count of sprites; readers ignore it
//   785  199 slot records, for slots 1..199: an LE16 in-use word, and after
//        a word of 1 the sprite as a block (formats/image.h)
#include <cstddef>
#include <cstdint>

#include "qvg/formats/image.h"

namespace qvg::formats {

constexpr char SPRITE_MAGIC[] = " Sprite File ";
constexpr std::size_t SPRITE_MAGIC_LENGTH = 13;
constexpr std::size_t SPRITE_MAGIC_AT = 2;
constexpr std::size_t SPRITE_PALETTE_AT = SPRITE_MAGIC_AT + SPRITE_MAGIC_LENGTH;
constexpr std::size_t SPRITE_COUNT_AT = SPRITE_PALETTE_AT + PALETTE_BYTES;
constexpr std::size_t SPRITE_RECORDS_AT = SPRITE_COUNT_AT + 2;
constexpr int SPRITE_FILE_RECORDS = 199;
constexpr std::uint16_t SPRITE_IN_USE = 1;
static_assert(sizeof SPRITE_MAGIC == SPRITE_MAGIC_LENGTH + 1, "the magic has no terminator in the file");

// True when the SPRITE_MAGIC_LENGTH bytes at bytes are the magic, compared
// without regard to the case of ASCII letters.
bool spritemagicmatches(const std::uint8_t* bytes);

}  // namespace qvg::formats
