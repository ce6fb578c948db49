/*
 * Turns the bytes of a console font into a ConsoleFont, and that into glyph pictures for the PC's
 * character codes. readpsf unpacks gzip data first, then picks a reader by the magic. Both readers
 * check the sizes before they copy the bitmaps, then walk the Unicode table behind them into one
 * flat list of code point and glyph pairs. psfglyphs searches that list for each code, or goes by
 * position when the font has no table, and spreads the packed bits out to one element a pixel.
 */
#include "qvg/import/psf.h"

#include <zlib.h>

#include <algorithm>

#include "formats/bytes.h"
#include "qvg/import/pcsymbols.h"
#include "qvg/render/sizetext.h"

using namespace qvg::formats;

namespace {

constexpr std::uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr std::uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint8_t PSF1_MODE512 = 0x01;
constexpr std::uint8_t PSF1_MODEHASTAB = 0x02;
constexpr std::uint8_t PSF1_MODEHASSEQ = 0x04;
constexpr std::uint32_t PSF2_HAS_UNICODE_TABLE = 0x01;
constexpr std::size_t PSF2_HEADER_BYTES = 32;
constexpr std::uint16_t PSF1_SEPARATOR = 0xFFFF, PSF1_STARTSEQ = 0xFFFE;
constexpr std::uint8_t PSF2_SEPARATOR = 0xFF, PSF2_STARTSEQ = 0xFE;

}  // namespace

bool isgzip(const std::uint8_t* data, std::size_t size) { return size >= 2 && data[0] == 0x1F && data[1] == 0x8B; }

bool gunzip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out, std::string& problem) {
    z_stream stream{};
    // 15 is zlib's largest window; the 16 added makes it expect a gzip header and trailer instead
    // of zlib's own.
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        problem = "cannot start decompressing";
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::uint8_t chunk[65536];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        // Tested after each chunk, so a small file that unpacks to a huge one costs at most 64 KiB
        // beyond the limit.
        if (out.size() > PSF_MAX_BYTES) {
            inflateEnd(&stream);
            problem = "gzip data that unpacks to more than " + std::to_string(PSF_MAX_BYTES) +
                      " bytes, more than any console font holds (stopped there)";
            return false;
        }
        // Input used up, room left in the chunk and no end of stream: the data is cut short. With
        // a full chunk, inflate may still hold output, so the loop goes round once more.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) status = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        problem = "damaged gzip data";
        return false;
    }
    return true;
}

namespace {

// One UTF-8 character from p (lenient: any lead byte takes its continuation bytes).
std::uint32_t utf8char(const std::uint8_t*& p, const std::uint8_t* end) {
    // Read without a check, so p must be before end. The bytes E2 98 BA give 2, then 0x98, then
    // 0x263A. A byte that is no continuation ends the character early and stays for the next call,
    // so a separator is not swallowed.
    const std::uint8_t lead = *p++;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    std::uint32_t value = more == 3 ? lead & 0x07 : more == 2 ? lead & 0x0F : more == 1 ? lead & 0x1F : lead;
    while (more-- > 0 && p < end && (*p & 0xC0) == 0x80) value = (value << 6) | (*p++ & 0x3F);
    return value;
}

// Code point after code point into the font's table: false, with problem
// set, past PSF_MAX_CODEPOINTS.
bool listcodepoint(ConsoleFont& font, std::uint32_t codepoint, std::size_t glyph, std::string& problem) {
    if (font.unicode.size() == PSF_MAX_CODEPOINTS) {
        problem = "damaged console font: its Unicode table lists more than " + std::to_string(PSF_MAX_CODEPOINTS) +
                  " code points";
        return false;
    }
    // A code point listed twice is kept twice; psfglyph searches from the front, so the earlier
    // pair wins.
    font.unicode.emplace_back(codepoint, static_cast<std::uint32_t>(glyph));
    return true;
}

bool readpsf1(const std::uint8_t* data, std::size_t size, ConsoleFont& font, std::string& problem) {
    if (size < 4) {
        problem = "the header is cut short";
        return false;
    }
    const std::uint8_t mode = data[2];
    font.width = 8;
    font.height = data[3];
    font.glyphcount = (mode & PSF1_MODE512) ? 512 : 256;
    // At 8 pixels wide a row is one byte, so a glyph has as many bytes as rows: 256 glyphs 16 high
    // end at 4 + 4096 = 4100.
    font.glyphbytes = data[3];
    if (font.height == 0) {
        problem = "the glyphs are 0 pixels high";
        return false;
    }
    if (!glyphfits("the glyphs are", font.width, font.height, problem)) return false;
    const std::size_t end = 4 + font.glyphcount * font.glyphbytes;
    if (size < end) {
        problem = "the glyphs are cut short";
        return false;
    }
    font.bitmaps.assign(data + 4, data + end);
    font.hasunicode = (mode & (PSF1_MODEHASTAB | PSF1_MODEHASSEQ)) != 0;
    if (!font.hasunicode) return true;
    std::size_t glyph = 0;
    bool insequence = false;
    // A table that ends early is accepted: the glyphs it does not reach just have no code points.
    // An odd last byte is ignored.
    for (std::size_t at = end; at + 1 < size && glyph < font.glyphcount; at += 2) {
        const std::uint16_t value = getle16(data + at);
        if (value == PSF1_SEPARATOR) {
            ++glyph;
            insequence = false;
        } else if (value == PSF1_STARTSEQ) {
            // From here to the next separator the values form sequences of several code points,
            // which are skipped because lookups are by a single one.
            insequence = true;
        } else if (!insequence && !listcodepoint(font, value, glyph, problem)) {
            return false;
        }
    }
    return true;
}

bool readpsf2(const std::uint8_t* data, std::size_t size, ConsoleFont& font, std::string& problem) {
    if (size < PSF2_HEADER_BYTES) {
        problem = "the header is cut short";
        return false;
    }
    const std::uint32_t headersize = getle32(data + 8), flags = getle32(data + 12), length = getle32(data + 16),
                        charsize = getle32(data + 20), height = getle32(data + 24), width = getle32(data + 28);
    if (width == 0 || height == 0) {
        problem = "the glyphs are " + sizetext(width, height) + " pixels";
        return false;
    }
    if (!glyphfits("the glyphs are", width, height, problem)) return false;
    // Rows are padded to whole bytes: 12 x 24 pixels need 2 * 24 = 48 bytes. A larger charsize is
    // fine, since it is kept as glyphbytes, the step from glyph to glyph.
    if (std::uint64_t{(width + 7) / 8} * height > charsize) {
        problem = "the glyph size does not hold the glyphs";
        return false;
    }
    // Widened before the multiplication: in 32 bits the product could wrap to a small end that
    // passes the test against size.
    const std::uint64_t end = std::uint64_t{headersize} + std::uint64_t{length} * charsize;
    if (headersize < PSF2_HEADER_BYTES || end > size) {
        problem = "the glyphs are cut short";
        return false;
    }
    font.width = static_cast<int>(width);
    font.height = static_cast<int>(height);
    font.glyphcount = length;
    font.glyphbytes = charsize;
    font.bitmaps.assign(data + headersize, data + end);
    font.hasunicode = (flags & PSF2_HAS_UNICODE_TABLE) != 0;
    if (!font.hasunicode) return true;
    std::size_t glyph = 0;
    bool insequence = false;
    const std::uint8_t* p = data + end;
    const std::uint8_t* const stop = data + size;
    while (p < stop && glyph < font.glyphcount) {
        // 0xFF and 0xFE never occur in UTF-8, so they can serve as marks, but they must be tested
        // first: utf8char would take them for lead bytes.
        if (*p == PSF2_SEPARATOR) {
            ++p;
            ++glyph;
            insequence = false;
        } else if (*p == PSF2_STARTSEQ) {
            ++p;
            insequence = true;
        } else {
            const std::uint32_t value = utf8char(p, stop);
            // Characters inside a sequence are decoded too, though not listed, so that p moves
            // past them.
            if (!insequence && !listcodepoint(font, value, glyph, problem)) return false;
        }
    }
    return true;
}

bool ispsf1(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == PSF1_MAGIC[0] && data[1] == PSF1_MAGIC[1];
}

bool ispsf2(const std::uint8_t* data, std::size_t size) {
    return size >= 4 && std::equal(PSF2_MAGIC, PSF2_MAGIC + 4, data);
}

}  // namespace

bool ispsf(const std::uint8_t* data, std::size_t size) { return ispsf1(data, size) || ispsf2(data, size); }

// The font is emptied at the start and again when a reader fails, so a caller never gets a
// half-filled one.
bool readpsf(const std::uint8_t* data, std::size_t size, ConsoleFont& font, std::string& problem) {
    font = ConsoleFont{};
    // Declared out here because data points into it while the readers run; the font keeps its own
    // copy of the bitmaps.
    std::vector<std::uint8_t> unpacked;
    if (isgzip(data, size)) {
        if (!gunzip(data, size, unpacked, problem)) return false;
        data = unpacked.data();
        size = unpacked.size();
    }
    bool ok = false;
    if (ispsf2(data, size))
        ok = readpsf2(data, size, font, problem);
    else if (ispsf1(data, size))
        ok = readpsf1(data, size, font, problem);
    else
        problem = "not a console font (PSF)";
    if (!ok) font = ConsoleFont{};
    return ok;
}

long psfglyph(const ConsoleFont& font, std::uint32_t codepoint) {
    for (const auto& [point, glyph] : font.unicode)
        if (point == codepoint) return static_cast<long>(glyph);
    return -1;
}

GlyphSet psfglyphs(const ConsoleFont& font) {
    GlyphSet glyphs;
    const std::size_t rowbytes = (static_cast<std::size_t>(font.width) + 7) / 8;
    for (int code = 1; code < FONT_GLYPHS; ++code) {
        // A font without a table is in the PC's own order, as the VGA's was.
        const long glyph = font.hasunicode ? psfglyph(font, codepointof(code))
                           : static_cast<std::size_t>(code) < font.glyphcount ? code
                                                                              : -1;
        // A code the font lacks leaves its entry in the set as it was created.
        if (glyph < 0) continue;
        GlyphPicture& picture = glyphs[code];
        picture.width = font.width;
        picture.height = font.height;
        picture.pixels.assign(static_cast<std::size_t>(font.width) * font.height, 0);
        // In range without a check: the readers list only glyphs below glyphcount, and the lookup
        // by position tests for it. Glyphs are glyphbytes apart but rows are rowbytes apart, so
        // spare bytes after a glyph's last row are passed over.
        const std::uint8_t* bits = font.bitmaps.data() + static_cast<std::size_t>(glyph) * font.glyphbytes;
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < font.width; ++x)
                picture.pixels[static_cast<std::size_t>(y) * font.width + x] =
                    glyphbit(bits + y * rowbytes, x);
    }
    return glyphs;
}
