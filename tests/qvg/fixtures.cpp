/*
 * Builds small palette, sprite, font, block, CEL and library files in memory and reads PNG
 * pictures back into indices and colours. Contents come from arithmetic on position and a seed, so
 * equal arguments give equal bytes. The picture builders share one pixel pattern and one palette,
 * while the font computes its own bits. Sizes or offsets known only late are reserved as zeros and
 * patched once the data is in place.
 */
#include "tests/qvg/fixtures.h"

#include <png.h>

#include <cstring>

#include "formats/bytes.h"
#include "formats/cel.h"
#include "formats/font.h"
#include "qvg/formats/image.h"
#include "formats/libraryentries.h"
#include "formats/spritefile.h"
#include "qvg/toolkit/blocks.h"

using namespace qvg::formats;

namespace {

// Appends the low byte first; bits above the lowest 16 are dropped.
void word(Bytes& bytes, int value) {
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Stays within 1..254 for non-negative input, so no pixel takes colour 0 or the label colour 255.
// For x 2, y 1, seed 7: 14 + 13 + 7 = 34, giving 35.
std::uint8_t pattern(int x, int y, int seed) { return static_cast<std::uint8_t>(1 + (x * 7 + y * 13 + seed) % 254); }

// The header bytes stay zero until the caller fills them in.
Bytes sized(int width, int height, int header, int seed) {
    Bytes bytes(static_cast<std::size_t>(header), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bytes.push_back(pattern(x, y, seed));
    return bytes;
}

}  // namespace

Bytes fixturepalette() {
    Bytes palette(PALETTE_BYTES);
    // Components stay in 0..63; entry 100 becomes 36, 44, 27. Starting at 1 leaves colour 0 black.
    for (int i = 1; i < 256; ++i) {
        palette[i * 3] = static_cast<std::uint8_t>(i % 64);
        palette[i * 3 + 1] = static_cast<std::uint8_t>((i * 3) % 64);
        palette[i * 3 + 2] = static_cast<std::uint8_t>(63 - i % 64);
    }
    palette[255 * 3] = palette[255 * 3 + 1] = palette[255 * 3 + 2] = 63;  // the brightest: labels
    return palette;
}

Bytes fixturesprites() {
    Bytes bytes;
    word(bytes, 0);
    bytes.insert(bytes.end(), SPRITE_MAGIC, SPRITE_MAGIC + SPRITE_MAGIC_LENGTH);
    Bytes palette = fixturepalette();
    bytes.insert(bytes.end(), palette.begin(), palette.end());
    word(bytes, 3);
    struct Sprite {
        int slot, width, height;
    };
    const Sprite sprites[] = {{1, 5, 4}, {7, 12, 9}, {199, 3, 14}};
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        const Sprite* found = nullptr;
        for (const Sprite& s : sprites)
            if (s.slot == slot) found = &s;
        // An unused slot still takes this word, as slots are told apart by position alone. Slot 1
        // takes 2 + 4 + 5 * 4 = 26 bytes.
        word(bytes, found ? 1 : 0);
        if (!found) continue;
        word(bytes, found->width);
        word(bytes, found->height);
        Bytes pixels = sized(found->width, found->height, 0, slot);
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    }
    return bytes;
}

Bytes fixturefont() {
    // Codes 'A' (8 x 8), 'g' (5 x 10), '~' (11 x 3), 1 (16 x 16); every other code 0 x 0.
    struct Glyph {
        int width = 0, height = 0;
    };
    Glyph glyphs[FONT_GLYPHS];
    glyphs[int('A')] = {8, 8};
    glyphs[int('g')] = {5, 10};
    glyphs[int('~')] = {11, 3};
    glyphs[1] = {16, 16};
    Bytes bytes(FONT_MAGIC.begin(), FONT_MAGIC.end());
    word(bytes, 0);  // the table's offset, filled in below
    std::uint16_t offsets[FONT_GLYPHS];
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        // Taken before the record is written, so it points at the width. Offsets are 16 bits, so
        // the font must stay below 64 KiB.
        offsets[code] = static_cast<std::uint16_t>(bytes.size());
        const Glyph& g = glyphs[code];
        word(bytes, g.width);
        word(bytes, g.height);
        for (int y = 0; y < g.height; ++y) {
            // These buffers limit a glyph to 64 pixels across.
            std::uint8_t row[8] = {};
            std::uint8_t pixels[64] = {};
            // Including the code shifts the pattern between glyphs: the top row of 'A' (65) starts
            // 1, 0, 1, 1.
            for (int x = 0; x < g.width; ++x) pixels[x] = (x + y + code) % 3 != 0;
            packglyphrow(pixels, g.width, row);
            bytes.insert(bytes.end(), row, row + rowbits(g.width) / 8);
        }
    }
    // Must run before the table is appended, while the size is still the table's offset.
    putle16(bytes.data() + FONT_TABLE_FIELD, static_cast<std::uint16_t>(bytes.size()));
    for (std::uint16_t offset : offsets) word(bytes, offset);
    return bytes;
}

Bytes fixtureblock() {
    Bytes bytes = sized(11, 7, BLOCK_HEADER_BYTES, 40);
    putle16(bytes.data(), 11);
    putle16(bytes.data() + 2, 7);
    return bytes;
}

Bytes fixturecel() {
    const Bytes pixels = sized(9, 5, 0, 90);
    const Bytes colours = fixturepalette();
    Palette palette;
    std::copy(colours.begin(), colours.end(), palette.begin());
    return celfilebytes(9, 5, palette, pixels.data());
}

Bytes fixturelibrary(const std::vector<std::pair<std::string, Bytes>>& members, const std::string& password,
                     std::int32_t seed) {
    LibraryHeader header;
    header.seed = seed;
    // The same seed goes into the header, the password and each name; the password must be in
    // place before the header is encoded.
    scramblepassword(header.password, password, seed);
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    Bytes bytes(raw, raw + sizeof raw);
    for (const auto& [name, data] : members) {
        MemberEntry entry;
        scramblename(entry, name, seed);
        // Data follows its entry directly with no end marker, so this size is what locates the
        // next entry.
        entry.size = static_cast<std::uint32_t>(data.size());
        std::uint8_t rawentry[MEMBER_ENTRY_BYTES];
        encodeentry(entry, rawentry);
        bytes.insert(bytes.end(), rawentry, rawentry + sizeof rawentry);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

bool decodepng(const Bytes& png, DecodedPng& decoded) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // On this failure decoded is left untouched; a later one returns false with it partly filled.
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Set before PNG_IMAGE_SIZE, which depends on it: one byte per pixel here.
    image.format = PNG_FORMAT_RGB_COLORMAP;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.colours.assign(256 * 3, 0);
    decoded.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, decoded.colours.data()) != 0;
    // Room for 256 colours was needed while reading; now 16 entries, say, leave 48 bytes.
    decoded.colours.resize(image.colormap_entries * 3);
    png_image_free(&image);
    return ok;
}
