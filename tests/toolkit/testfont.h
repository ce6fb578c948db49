#pragma once
// Fonts built in tests, written the way the converter writes them.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/font.h"

// A glyph drawn in rows of '#' (set) and anything else (clear); height = rows.
struct TestGlyph {
    int width = 0;
    std::vector<std::string> rows;
};

// Magic, table offset, the 128 records in code order (codes not given are
// empty), then the table.
inline std::vector<std::uint8_t> buildfont(const std::map<int, TestGlyph>& glyphs) {
    using namespace qvg::formats;
    std::vector<std::uint8_t> font(FONT_MAGIC.begin(), FONT_MAGIC.end());
    font.resize(FONT_FIRST_RECORD);
    std::uint16_t offsets[FONT_GLYPHS];
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        offsets[code] = static_cast<std::uint16_t>(font.size());
        const auto found = glyphs.find(code);
        const TestGlyph glyph = found == glyphs.end() ? TestGlyph{} : found->second;
        const std::size_t start = font.size();
        font.resize(start + glyphrecordbytes(glyph.width, static_cast<int>(glyph.rows.size())));
        putle16(&font[start], static_cast<std::uint16_t>(glyph.width));
        putle16(&font[start + 2], static_cast<std::uint16_t>(glyph.rows.size()));
        std::uint8_t* row = &font[start + GLYPH_HEADER_BYTES];
        for (const std::string& picture : glyph.rows) {
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(glyph.width));
            for (std::size_t x = 0; x < pixels.size() && x < picture.size(); ++x) pixels[x] = picture[x] == '#';
            packglyphrow(pixels.data(), glyph.width, row);
            row += rowbits(glyph.width) / 8;
        }
    }
    putle16(&font[FONT_TABLE_FIELD], static_cast<std::uint16_t>(font.size()));
    for (std::uint16_t offset : offsets) {
        font.push_back(static_cast<std::uint8_t>(offset));
        font.push_back(static_cast<std::uint8_t>(offset >> 8));
    }
    return font;
}
