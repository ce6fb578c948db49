/*
 * Checks a sprite file's magic, folding only A to Z by hand so that the locale has no say.
 */
#include "formats/spritefile.h"

namespace qvg::formats {

bool spritemagicmatches(const std::uint8_t* bytes) {
    auto lower = [](std::uint8_t c) { return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + 32) : c; };
    for (std::size_t i = 0; i < SPRITE_MAGIC_LENGTH; ++i)
        if (lower(bytes[i]) != lower(static_cast<std::uint8_t>(SPRITE_MAGIC[i]))) return false;
    return true;
}

}  // namespace qvg::formats
