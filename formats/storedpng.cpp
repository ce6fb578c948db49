// encodeindexedpng for hosts without libpng or zlib (the browser): the same
// indexed image, its pixel rows kept in stored (uncompressed) deflate blocks.
#include <algorithm>
#include <array>
#include <cstring>

#include "formats/indexedpng.h"
#include "platform/pc/video/dacpixels.h"

using namespace qvg::platform;

namespace qvg::formats {

namespace {

// Table-driven CRC-32, one byte per step; the table is built on the first call.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t count, std::uint32_t crc = 0) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on entry and again on return lets one call's result be passed as crc to continue
    // over more bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, as PNG fields and the zlib checksum require.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length, so it starts here.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

bool encodeindexedpng(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch,
                      const std::uint8_t* dac, std::vector<std::uint8_t>& png) {
    png.clear();
    // The upper bound also keeps width + 1 below from overflowing an int.
    if (!pixels || !dac || width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24)) return false;
    static const std::uint8_t SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.assign(SIGNATURE, SIGNATURE + sizeof SIGNATURE);

    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit indexed, no interlace
    chunk(png, "IHDR", header);

    std::vector<std::uint8_t> palette(256 * 3);
    for (int i = 0; i < 256 * 3; ++i) palette[i] = dac6to8(dac[i]);
    chunk(png, "PLTE", palette);

    // Each row behind filter byte 0, the rows in stored blocks of at most 65535 bytes.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(width + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        // pitch is signed, so rows stored bottom up work with a negative one.
        const std::uint8_t* row = pixels + y * pitch;
        raw.insert(raw.end(), row, row + width);
    }
    std::vector<std::uint8_t> data = {0x78, 0x01};
    // The two sums of Adler-32, taken over the raw bytes and not the stored blocks.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    std::size_t at = 0;
    // raw holds at least 2 bytes here. An image of 320 x 240 has 77040, stored as blocks of 65535
    // and 11505.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        data.push_back(last ? 1 : 0);
        data.push_back(static_cast<std::uint8_t>(length));
        data.push_back(static_cast<std::uint8_t>(length >> 8));
        // The length's complement follows it, low byte first: 11505 is 2CF1h, written F1 2C 0E D3.
        data.push_back(static_cast<std::uint8_t>(~length));
        data.push_back(static_cast<std::uint8_t>(~length >> 8));
        data.insert(data.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    // The checksum closes the zlib stream after the last block, with b in the high half.
    put32(data, b << 16 | a);
    chunk(png, "IDAT", data);
    chunk(png, "IEND", {});
    return true;
}

}  // namespace qvg::formats
