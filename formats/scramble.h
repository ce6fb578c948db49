#pragma once
// The scrambling generator of library files: member names and the password
// are stored with a small offset from this sequence added to each character.
// It keeps casual readers out; it is not encryption (the seed is in the header).
#include <cstdint>

namespace qvg::formats {

// Fixed for every library any of our programs writes or reads.
constexpr std::int32_t SCRAMBLE_MULTIPLIER = 25173;
constexpr std::int32_t SCRAMBLE_INCREMENT = 13849;
constexpr std::int32_t SCRAMBLE_MODULUS = 65521;
constexpr std::int32_t SCRAMBLE_SCALE = 32;

// One step of the generator: advances scramblestate (32-bit two's complement,
// remainder with the sign of the dividend) and returns the next offset,
// between -(SCRAMBLE_SCALE - 1) and SCRAMBLE_SCALE - 1.
std::int16_t scrambleoffset(std::int32_t& scramblestate);

}  // namespace qvg::formats
