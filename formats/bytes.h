/*
 * Reads and writes 16-bit and 32-bit numbers byte by byte, lowest first, whatever the machine's
 * own byte order. No length is checked: the caller must provide 2 or 4 bytes.
 */
#pragma once
// Little-endian fields, as every file of this system stores them.
#include <cstdint>

namespace qvg::formats {

inline std::uint16_t getle16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t getle32(const std::uint8_t* p) {
    // Each byte is widened first, since 0x80 << 24 does not fit a 32-bit int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline void putle16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void putle32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace qvg::formats
