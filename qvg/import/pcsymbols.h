#pragma once
// The Unicode code point each character code 0..127 of a font stands for:
// the PC's symbols for 1..31 and 127, ASCII for 32..126, nothing for 0.
#include <cstdint>

std::uint32_t codepointof(int code);  // 0 for code 0 and codes outside 0..127
