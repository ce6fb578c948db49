#include "qvg/import/pcsymbols.h"

namespace {

// Codes 1..31: faces, suits, bullets, gender signs, notes, sun, pointers,
// arrows, section signs and the rest of the PC's control-code pictures.
constexpr std::uint32_t SYMBOLS[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr std::uint32_t HOUSE = 0x2302;  // code 127

}  // namespace

std::uint32_t codepointof(int code) {
    if (code < 0 || code > 127) return 0;
    if (code < 32) return SYMBOLS[code];
    return code == 127 ? HOUSE : static_cast<std::uint32_t>(code);
}
