#pragma once
// Font files (.vgf): up to 128 one-bit glyphs of at most 64 x 64 pixels.
//
//   0   15 bytes  magic "QVG Font File  "
//   15  LE16      offset of the character table
//   17  ...       glyph records of codes 0..127, in code order, back to back
//   T   256 bytes character table: 128 LE16 offsets of the glyph records
//
// A glyph record is width (LE16), height (LE16), then height rows of
// rowbits(width) / 8 bytes, bit 7 the leftmost pixel, 1 = set. Every offset is
// a 16-bit byte offset from the first byte of the magic.
#include <string_view>
#include <vector>

#include "qvg/formats/fontimage.h"
#include "qvg/platform/capi.h"

namespace qvg::formats {

constexpr std::string_view FONT_MAGIC{"QVG Font File  "};
constexpr std::size_t FONT_MAGIC_BYTES = 15;
constexpr std::size_t FONT_TABLE_FIELD = 15;  // where the table offset is stored
constexpr std::size_t FONT_FIRST_RECORD = 17;
constexpr int FONT_GLYPHS = 128;
constexpr std::size_t FONT_TABLE_BYTES = 2 * FONT_GLYPHS;
constexpr std::size_t GLYPH_HEADER_BYTES = 4;
constexpr int GLYPH_MAX_SIZE = 64;  // widest and tallest glyph a font file holds
constexpr std::size_t FONT_MAX_BYTES = 65535;  // 16-bit offsets reach no further
constexpr std::size_t FONT_EMPTY_BYTES = FONT_FIRST_RECORD + FONT_GLYPHS * GLYPH_HEADER_BYTES + FONT_TABLE_BYTES;
static_assert(FONT_MAGIC.size() == FONT_MAGIC_BYTES);
static_assert(FONT_EMPTY_BYTES == 785);

// The width rounded up to a multiple of 8: the bits stored per row (0 for width 0).
constexpr int rowbits(int width) { return (width + 7) / 8 * 8; }

// Bytes of a glyph record as a writer stores it: 4 + height x rowbits / 8.
constexpr std::size_t glyphrecordbytes(int width, int height) {
    return GLYPH_HEADER_BYTES + static_cast<std::size_t>(height) * static_cast<std::size_t>(rowbits(width) / 8);
}
static_assert(glyphrecordbytes(GLYPH_MAX_SIZE, GLYPH_MAX_SIZE) == 516);

// Packs one row of pixels (any non-zero byte is set) into rowbits(width) / 8
// bytes, most significant bit first, padding bits 0.
void packglyphrow(const std::uint8_t* pixels, int width, std::uint8_t* out);
// Pixel x of a row packed that way.
inline bool glyphbit(const std::uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// One glyph as a writer takes it: width x height pixels, one byte each
// (non-zero = set), rows back to back.
struct GlyphPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// Bytes of the font file the glyphs of codes 0..127 make.
std::size_t fontfilesize(const GlyphPicture* glyphs);
// The whole font file of the glyphs of codes 0..127, every glyph 0..64 wide
// and high and fontfilesize at most FONT_MAX_BYTES (the caller checks both).
std::vector<std::uint8_t> fontfilebytes(const GlyphPicture* glyphs);


// Bytes a reader takes from each bitmap row: the smallest r of 1..9 with
// 8 r >= width, and 9 for widths above 72. Equals rowbits / 8 for widths 1..64.
constexpr int glyphrowbytes(std::uint16_t width) {
    if (width > 72) return 9;
    return width == 0 ? 1 : (width + 7) / 8;
}

// One glyph as the text output draws it.
struct GlyphView {
    std::uint16_t width = 0;   // also the advance
    std::uint16_t height = 0;
    int rowbytes = 1;          // glyphrowbytes(width)
    const std::uint8_t* bitmap = nullptr;  // height x rowbytes bytes inside the image
};

// The table offset stored at offset 15; false when the image is too short for it.
bool fonttableoffset(FontImage font, std::uint16_t& offset);
// Entry code of the character table; false for a code outside 0..127 or an
// entry outside the image.
bool fontrecordoffset(FontImage font, int code, std::uint16_t& offset);
// The glyph of code, header and whole bitmap inside the image; false otherwise.
bool fontglyph(FontImage font, int code, GlyphView& glyph);

// The furthest a reader can reach: a record at the last 16-bit offset with
// 65,535 rows of 9 bytes. Longer files are read only this far.
constexpr std::size_t FONT_READ_LIMIT = FONT_MAX_BYTES + GLYPH_HEADER_BYTES + 65535u * 9u;

// Reads a font file whole (up to FONT_READ_LIMIT bytes). False, with bytes
// empty, when it cannot be opened or read.
bool readfontfile(std::string_view filename, std::vector<std::uint8_t>& bytes);

}  // namespace qvg::formats
