/*
 * Unpacks a gzipped console font with shell commands, then reads the glyph geometry from the
 * font's header and the code point map from the text psfgettable writes. Both intermediate files
 * stay in workdir under fixed names, so another call with the same directory overwrites them. If a
 * command fails, the test is marked failed and the caller gets a font without bytes or code
 * points.
 */
#include "tests/qvg/consolefont.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "tests/support/cli.h"

namespace {

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is made unsigned first; as an int, 0x80 or more would be shifted into the sign
    // bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

}  // namespace

ReferenceFont referencefont(const std::string& gzpath, const std::string& workdir) {
    ReferenceFont font;
    const std::string plain = workdir + "/reference.psf", table = workdir + "/reference.table";
    const std::string command = "gzip -dc '" + gzpath + "' > '" + plain + "' && psfgettable '" + plain + "' '" + table + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "cannot unpack " << gzpath << " or read its table";
        return font;
    }
    font.bytes = readbytes(plain);
    if (font.bytes.size() > 4 && font.bytes[0] == 0x36) {
        // PSF1: glyphs are eight pixels wide, so a row is one byte and the height doubles as the
        // bytes per glyph.
        font.width = 8;
        font.height = font.glyphbytes = font.bytes[3];
        font.bitmaps = 4;
    } else {
        font.bitmaps = le32(font.bytes, 8);
        font.glyphbytes = le32(font.bytes, 20);
        font.height = static_cast<int>(le32(font.bytes, 24));
        font.width = static_cast<int>(le32(font.bytes, 28));
    }
    // Lines "0x041	U+0041 U+0410 ..."; sequences (U+xxxx,U+yyyy) are skipped.
    std::istringstream lines(readtext(table));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string glyphword, word;
        words >> glyphword;
        const int glyph = static_cast<int>(std::strtol(glyphword.c_str(), nullptr, 16));
        while (words >> word)
            if (word.rfind("U+", 0) == 0 && word.find(',') == std::string::npos)
                font.glyphof.emplace(static_cast<std::uint32_t>(std::strtoul(word.c_str() + 2, nullptr, 16)), glyph);
    }
    return font;
}
