/*
 * Builds font files in memory and finds glyphs in loaded ones. For writing, fontfilesize sizes the
 * buffer, then fontfilebytes fills in the records and the table behind them. For reading,
 * fontglyph goes from the table offset to the table entry to the record, and each step passes fits
 * before it touches the bytes.
 */
#include "formats/font.h"

#include <algorithm>

#include "formats/bytes.h"

namespace qvg::formats {

void packglyphrow(const std::uint8_t* pixels, int width, std::uint8_t* out) {
    for (int k = 0; k < rowbits(width) / 8; ++k) {
        std::uint8_t byte = 0;
        // The second bound keeps the last byte inside the row: width 10 makes two bytes, and the
        // second takes only pixels 8 and 9.
        for (int j = 0; j < 8 && 8 * k + j < width; ++j)
            if (pixels[8 * k + j] != 0) byte |= static_cast<std::uint8_t>(0x80 >> j);
        out[k] = byte;
    }
}

std::size_t fontfilesize(const GlyphPicture* glyphs) {
    std::size_t size = FONT_FIRST_RECORD + FONT_TABLE_BYTES;
    for (int code = 0; code < FONT_GLYPHS; ++code) size += glyphrecordbytes(glyphs[code].width, glyphs[code].height);
    return size;
}

std::vector<std::uint8_t> fontfilebytes(const GlyphPicture* glyphs) {
    std::vector<std::uint8_t> bytes(fontfilesize(glyphs), 0);
    std::copy(FONT_MAGIC.begin(), FONT_MAGIC.end(), bytes.begin());
    std::size_t at = FONT_FIRST_RECORD;
    std::uint16_t offsets[FONT_GLYPHS];
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        const GlyphPicture& glyph = glyphs[code];
        offsets[code] = static_cast<std::uint16_t>(at);
        putle16(&bytes[at], static_cast<std::uint16_t>(glyph.width));
        putle16(&bytes[at + 2], static_cast<std::uint16_t>(glyph.height));
        at += GLYPH_HEADER_BYTES;
        for (int y = 0; y < glyph.height; ++y, at += rowbits(glyph.width) / 8)
            packglyphrow(glyph.pixels.data() + static_cast<std::size_t>(y) * glyph.width, glyph.width, &bytes[at]);
    }
    // at now stands just past the last record, which is where the table begins, so its offset can
    // only be stored here.
    putle16(&bytes[FONT_TABLE_FIELD], static_cast<std::uint16_t>(at));
    for (int code = 0; code < FONT_GLYPHS; ++code) putle16(&bytes[at + 2 * code], offsets[code]);
    return bytes;
}

static bool fits(FontImage font, std::size_t offset, std::size_t count) {
    // Comparing with the remaining length avoids a sum that could wrap. With length 785, two bytes
    // at offset 784 fail because only 1 is left.
    return font.data != nullptr && offset <= font.length && count <= font.length - offset;
}

bool fonttableoffset(FontImage font, std::uint16_t& offset) {
    if (!fits(font, FONT_TABLE_FIELD, 2)) return false;
    offset = getle16(font.data + FONT_TABLE_FIELD);
    return true;
}

bool fontrecordoffset(FontImage font, int code, std::uint16_t& offset) {
    std::uint16_t table = 0;
    if (code < 0 || code >= FONT_GLYPHS || !fonttableoffset(font, table)) return false;
    // Computed as size_t, so a table offset near 65535 does not wrap back to the start of the
    // image.
    const std::size_t entry = table + 2 * static_cast<std::size_t>(code);
    if (!fits(font, entry, 2)) return false;
    offset = getle16(font.data + entry);
    return true;
}

bool fontglyph(FontImage font, int code, GlyphView& glyph) {
    std::uint16_t record = 0;
    if (!fontrecordoffset(font, code, record) || !fits(font, record, GLYPH_HEADER_BYTES)) return false;
    const std::uint16_t width = getle16(font.data + record);
    const std::uint16_t height = getle16(font.data + record + 2);
    const int rowbytes = glyphrowbytes(width);
    if (!fits(font, record + GLYPH_HEADER_BYTES, static_cast<std::size_t>(height) * rowbytes)) return false;
    // The bitmap points into the image, so the view is valid only while the image's bytes are. On
    // failure glyph is left unchanged.
    glyph = {width, height, rowbytes, font.data + record + GLYPH_HEADER_BYTES};
    return true;
}

}  // namespace qvg::formats
