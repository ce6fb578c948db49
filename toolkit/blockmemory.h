#pragma once
// newblock without its fatal end, for loads that return their failure.
#include <cstdint>

#include "qvg/toolkit/blocks.h"

namespace qvg::toolkit {

constexpr const char* NEWBLOCK_NO_MEMORY = "Out of memory while allocating for a newblock!\n";

// As newblock, or null when the memory still free is too small; size is the
// block's size in bytes either way.
Block* newblockornull(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::uint32_t& size);

}  // namespace qvg::toolkit
