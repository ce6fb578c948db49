/*
 * Builds a whole text chunk in its own buffer and then inserts it, so png is untouched whenever
 * the checks on header or keyword fail.
 */
#include "qvg/import/pngtext.h"

#include <zlib.h>

#include <cstring>

#include "formats/bytes.h"

using namespace qvg::formats;

namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the header chunk's length, type, 13 bytes of data and CRC: 33, the offset at
// which the new chunk goes in.
constexpr std::size_t IHDR_END = 8 + 4 + 4 + 13 + 4;

void putbe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

bool addpngtext(std::vector<std::uint8_t>& png, const std::string& keyword, const std::string& text) {
    if (png.size() < IHDR_END || std::memcmp(png.data(), SIGNATURE, 8) != 0 || std::memcmp(&png[12], "IHDR", 4) != 0)
        return false;
    if (keyword.empty() || keyword.size() > 79) return false;
    // A chunk: length, type, data, then the CRC of type and data.
    const std::size_t length = keyword.size() + 1 + text.size();
    // The length field counts the data alone: a keyword of 5 bytes and a text of 3 give length 9,
    // with the zero between them, and a chunk of 21 bytes.
    std::vector<std::uint8_t> chunk(4 + 4 + length + 4);
    putbe32(chunk.data(), static_cast<std::uint32_t>(length));
    std::memcpy(&chunk[4], "tEXt", 4);
    std::memcpy(&chunk[8], keyword.data(), keyword.size());
    chunk[8 + keyword.size()] = 0;
    std::memcpy(&chunk[9 + keyword.size()], text.data(), text.size());
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), &chunk[4], static_cast<uInt>(4 + length));
    putbe32(&chunk[8 + length], static_cast<std::uint32_t>(crc));
    png.insert(png.begin() + IHDR_END, chunk.begin(), chunk.end());
    return true;
}
