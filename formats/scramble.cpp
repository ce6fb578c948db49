#include "formats/scramble.h"

namespace qvg::formats {

std::int16_t scrambleoffset(std::int32_t& scramblestate) {
    // The product and the sum wrap at 32 bits; C++ % and / truncate toward zero.
    std::uint32_t wrapped = static_cast<std::uint32_t>(scramblestate) * static_cast<std::uint32_t>(SCRAMBLE_MULTIPLIER) +
                            static_cast<std::uint32_t>(SCRAMBLE_INCREMENT);
    scramblestate = static_cast<std::int32_t>(wrapped) % SCRAMBLE_MODULUS;
    return static_cast<std::int16_t>(scramblestate * SCRAMBLE_SCALE / SCRAMBLE_MODULUS);
}

}  // namespace qvg::formats
