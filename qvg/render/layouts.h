#pragma once
// Where the fields of each kind of file lie, as qvg reads them. The layouts
// themselves are those of formats/ and the toolkit; these are the offsets.
#include <cstddef>
#include <cstdint>

#include "formats/bytes.h"
#include "formats/cel.h"
#include "formats/image.h"

// A sprite file: a word, the 13-byte magic, the palette, a count, then the slots.
constexpr std::size_t SPRITE_MAGIC_AT = 2;
constexpr std::size_t SPRITE_PALETTE_AT = SPRITE_MAGIC_AT + 13;

inline std::uint16_t wordat(const std::uint8_t* bytes, std::size_t length, std::size_t at) {
    return at + 2 <= length ? getle16(bytes + at) : 0;
}
