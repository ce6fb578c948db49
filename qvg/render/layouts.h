#pragma once
// Where the fields of each kind of file lie, as qvg reads them. The layouts
// themselves are those of formats/ and the toolkit; these are the offsets.
#include <cstddef>
#include <cstdint>

#include "formats/block.h"
#include "formats/bytes.h"
#include "formats/cel.h"
#include "qvg/formats/image.h"
#include "formats/spritefile.h"

inline std::uint16_t wordat(const std::uint8_t* bytes, std::size_t length, std::size_t at) {
    return at + 2 <= length ? qvg::formats::getle16(bytes + at) : 0;
}
