// qvg's importing subcommands from the command line: round trips between our
// files and PNG pictures, the CEL converter on qvg's CELs, and the errors.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/indexedpng.h"
#include "tests/qvg/fixtures.h"
#include "tests/support/cli.h"
#include "platform/pc/video.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs the program in cwd, so bare file names in args refer to the test's own TempDir. A failing
// exit is handed back in status for the caller to judge, since the error tests expect one.
RunResult qvg(const std::vector<std::string>& args, const std::string& cwd = "") {
    RunOptions options;
    options.cwd = cwd;
    return runprogram(QVG_PATH, args, options);
}

#define EXPECT_RUNS(result) EXPECT_EQ((result).status, 0) << (result).err

// Expects one index per byte without row padding, and 768 palette values of 0 to 63 such as ramp
// gives.
Bytes indexedpng(int width, int height, const Bytes& pixels, const Bytes& dac) {
    Bytes png;
    EXPECT_TRUE(encodeindexedpng(pixels.data(), width, height, width, dac.data(), png));
    return png;
}

// Values stay within 0 to 63. Colour 0 is 0, 5, 10 and not black, so a test that compares palettes
// notices if it is replaced. Entry 1 begins with (15 + 1) % 64 = 16.
Bytes ramp() {
    Bytes dac(768);
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>((i * 5 + i / 3) % 64);
    return dac;
}

DecodedPng decoded(const std::string& path) {
    DecodedPng png;
    // EXPECT, since ASSERT cannot stand in a function that returns a value: after a failure the
    // test goes on with whatever was decoded.
    EXPECT_TRUE(decodepng(readbytes(path), png)) << path;
    return png;
}

// A PNG file as 8-bit RGBA, converted by libpng itself.
struct Rgba {
    int width = 0, height = 0;
    Bytes pixels;
};
Rgba readrgba(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba rgba;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
    // The format must be set before PNG_IMAGE_SIZE, which works out the buffer from it: four bytes
    // a pixel here.
    image.format = PNG_FORMAT_RGBA;
    rgba.width = static_cast<int>(image.width);
    rgba.height = static_cast<int>(image.height);
    rgba.pixels.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.pixels.data(), 0, nullptr)) << path;
    return rgba;
}
// RGB pixels (3 bytes each) as a true-colour PNG without alpha.
Bytes rgbpng(int width, int height, const Bytes& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call only measures, so that the buffer can be allocated before the second call
    // fills it. The stride of 0 stands for rows without padding.
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr));
    Bytes png(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr));
    png.resize(size);
    return png;
}

// How far a block in a palette is from the picture it came from: the mean
// distance (8-bit RGB) of its opaque pixels from their palette colours. Every
// pixel whose alpha was below half must be colour 0, and no other.
double meanerror(const Rgba& picture, const Bytes& block, const Bytes& palette) {
    // A block starts with its width and height as 16-bit words, so pixel i is at block[4 + i].
    EXPECT_EQ(getle16(block.data()), picture.width);
    EXPECT_EQ(getle16(block.data() + 2), picture.height);
    // Scales 0 to 63 up to 0 to 255 with rounding: 1 becomes 4, 32 becomes 130 and 63 becomes 255.
    auto dac8 = [](int v) { return (v * 255 + 31) / 63; };
    double total = 0;
    int opaque = 0;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        const std::uint8_t* p = &picture.pixels[4 * i];
        const int index = block[4 + i];
        EXPECT_EQ(index == 0, p[3] < 128) << "pixel " << i;
        // Transparent pixels take part in the check above but not in the mean, as they have no
        // colour to be near to.
        if (p[3] < 128) continue;
        double square = 0;
        for (int c = 0; c < 3; ++c) square += std::pow(p[c] - dac8(palette[3 * index + c]), 2);
        total += std::sqrt(square);
        ++opaque;
    }
    // Needs a picture with at least one opaque pixel, or there is nothing to divide by.
    return total / opaque;
}

// bytes as one zlib stream (gzip with a gzip header).
Bytes deflated(const Bytes& bytes, bool gzip) {
    // deflate is called once with Z_FINISH, so all the output must fit at once. compressBound
    // counts the zlib wrapper; the 32 bytes more leave room for the longer gzip header and
    // trailer.
    Bytes packed(compressBound(bytes.size()) + 32);
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip wrapper in place of its own. Level 1
    // packs the inputs of many megabytes quickly.
    EXPECT_EQ(deflateInit2(&stream, 1, Z_DEFLATED, gzip ? 15 + 16 : 15, 9, Z_DEFAULT_STRATEGY), Z_OK);
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = packed.data();
    stream.avail_out = static_cast<uInt>(packed.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// A PNG of the given header fields and image data (unpacked; packed here).
Bytes pngof(int width, int height, int depth, int colourtype, const Bytes& rows, const std::string& keyword = "",
            const std::string& text = "") {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG numbers are big-endian. The length counts the body alone, while the checksum covers type
    // and body but not the length, which is why start is taken after the length has been appended.
    auto chunk = [&](const char* type, const Bytes& body) {
        Bytes length(4), crc(4);
        length = {Bytes::value_type(body.size() >> 24), Bytes::value_type(body.size() >> 16),
                  Bytes::value_type(body.size() >> 8), Bytes::value_type(body.size())};
        png.insert(png.end(), length.begin(), length.end());
        const std::size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), body.begin(), body.end());
        const uLong sum = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
        crc = {Bytes::value_type(sum >> 24), Bytes::value_type(sum >> 16), Bytes::value_type(sum >> 8),
               Bytes::value_type(sum)};
        png.insert(png.end(), crc.begin(), crc.end());
    };
    // Only the low 16 bits of width and height are written, so sizes must stay below 65536. The
    // three zeros at the end choose deflate, the standard filters and no interlacing.
    chunk("IHDR", {0, 0, Bytes::value_type(width >> 8), Bytes::value_type(width), 0, 0, Bytes::value_type(height >> 8),
                   Bytes::value_type(height), Bytes::value_type(depth), Bytes::value_type(colourtype), 0, 0, 0});
    if (colourtype == 3) {
        Bytes plte;
        // A full palette for the depth: 4 entries at depth 2, 256 at depth 8. Red is entry * 4 cut
        // to eight bits, so the colours repeat from entry 64 on.
        for (int entry = 0; entry < (1 << std::min(depth, 8)); ++entry)
            plte.insert(plte.end(), {Bytes::value_type(entry * 4), 0, 255});
        chunk("PLTE", plte);
    }
    if (!keyword.empty()) {
        // A tEXt body is the keyword, one zero byte and the text, which has no terminator of its
        // own.
        Bytes body(keyword.begin(), keyword.end());
        body.push_back(0);
        body.insert(body.end(), text.begin(), text.end());
        chunk("tEXt", body);
    }
    // rows must already hold the filter byte that starts each PNG row. Its length is not compared
    // with the header, so a test can build a picture that carries too much data.
    chunk("IDAT", deflated(rows, false));
    chunk("IEND", {});
    return png;
}

// A sprite file's palette and slots, as the toolkit writes and loads them.
struct SpriteSet {
    Palette palette{};
    // Indexed by slot number, with 0 left out. An empty block means that the slot is not in use; a
    // used one holds four size bytes and then the pixels.
    std::array<Bytes, SPRITE_SLOTS> blocks;
};

void savesprites(const std::string& path, SpriteSet& set) {
    // The flags go through the global spriteinuse and the pixels through table, so both are set
    // for every slot before saving. table merely points into set.blocks, which must stay unchanged
    // until the file is written.
    SpriteTable table{};
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        spriteinuse[slot] = set.blocks[slot].empty() ? 0 : 1;
        table[slot] = set.blocks[slot].empty() ? nullptr : set.blocks[slot].data();
    }
    // ASSERT leaves only this helper; the calling test goes on and fails at its next step.
    ASSERT_TRUE(savespritefile(path.c_str(), set.palette, table));
}

SpriteSet loadsprites(const std::string& path) {
    SpriteSet set;
    SpriteTable table{};
    loadspritefile(set.palette, path.c_str(), table);
    // The blocks are copied out before releasesprites gives the table back, so the returned set
    // owns its pixels. spriteinuse is global and reflects the latest load or save, so it is read
    // right after loading.
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot)
        if (spriteinuse[slot] == 1)
            set.blocks[slot].assign(table[slot], table[slot] + 4 + blockwidth(table[slot]) * blockheight(table[slot]));
    releasesprites(table);
    return set;
}

// Pixels count up from the seed, with colour 0 wherever seed * (i + 1) divides by 7: for seed 3
// that is every seventh pixel, first at i = 6. The zeros check that holes inside a sprite survive.
Bytes block(int width, int height, int seed) {
    Bytes b(4 + width * height);
    putle16(b.data(), static_cast<std::uint16_t>(width));
    putle16(b.data() + 2, static_cast<std::uint16_t>(height));
    for (int i = 0; i < width * height; ++i) b[4 + i] = static_cast<std::uint8_t>((i * seed + seed) % 7 == 0 ? 0 : i + seed);
    return b;
}

TEST(QvgSprites, SpriteFileToSheetAndBackIsByteIdentical) {
    TempDir dir;
    SpriteSet sprites;
    const Bytes dac = ramp();
    std::copy(dac.begin(), dac.end(), sprites.palette.begin());
    sprites.blocks[1] = block(16, 9, 3);
    sprites.blocks[2] = block(3, 20, 5);      // narrow and tall
    sprites.blocks[40] = Bytes{2, 0, 2, 0, 0, 0, 0, 0};  // in use, every pixel colour 0
    sprites.blocks[41] = block(1, 1, 1);
    sprites.blocks[199] = block(7, 7, 11);    // the last slot
    savesprites(dir.file("a.spr"), sprites);
    EXPECT_RUNS(qvg({"sprites", "a.spr", "sheet.png"}, dir.path()));
    // Read back without --cell, so sizes and slot numbers must travel inside the PNG. The ink
    // alone could not tell slot 40, in use but all colour 0, from an empty slot.
    EXPECT_RUNS(qvg({"sprites", "sheet.png", "b.spr"}, dir.path()));
    EXPECT_EQ(readbytes(dir.file("b.spr")), readbytes(dir.file("a.spr")));

    const DecodedPng sheet = decoded(dir.file("sheet.png"));
    EXPECT_EQ(sheet.width, 16 * 16);
    EXPECT_EQ(sheet.height, 13 * 20);  // 199 slots in rows of 16, cells of the largest sprite
    EXPECT_EQ(sheet.pixels[16], sprites.blocks[2][4]);  // slot 2 at the top left of the second cell

    // Other columns and cells, and the same file again.
    EXPECT_RUNS(qvg({"sprites", "a.spr", "wide.png", "--columns", "5", "--cell", "20x30"}, dir.path()));
    EXPECT_EQ(decoded(dir.file("wide.png")).width, 100);
    // Again no options: the five columns and the larger cells must be found in the picture itself,
    // and must not leak into the sprite sizes.
    EXPECT_RUNS(qvg({"sprites", "wide.png", "c.spr"}, dir.path()));
    EXPECT_EQ(readbytes(dir.file("c.spr")), readbytes(dir.file("a.spr")));
}

TEST(QvgSprites, SheetCutIntoCellsWithAndWithoutTrim) {
    TempDir dir;
    // 3 x 2 cells of 4 x 3: cell 1 full, cell 2 blank, cell 3 a 2 x 2 corner,
    // cell 4 a pixel at its bottom right, cells 5 and 6 blank.
    const int width = 12, height = 6;
    Bytes pixels(width * height, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) pixels[y * width + x] = 9;
    // Cell 3 begins at x = 8, so these are its pixels (0, 0) and (1, 1), which span the 2 x 2
    // corner.
    pixels[0 * width + 8] = pixels[1 * width + 9] = 4;
    // The second row of cells begins at y = 3, so this is pixel (3, 2) of cell 4.
    pixels[5 * width + 3] = 200;
    writebytes(dir.file("sheet.png"), indexedpng(width, height, pixels, ramp()));

    EXPECT_RUNS(qvg({"sprites", "sheet.png", "full.spr", "--cell", "4x3"}, dir.path()));
    EXPECT_RUNS(qvg({"sprites", "sheet.png", "trim.spr", "--cell", "4x3", "--trim"}, dir.path()));
    const SpriteSet full = loadsprites(dir.file("full.spr")), trim = loadsprites(dir.file("trim.spr"));
    const int used[] = {1, 3, 4};
    // Blank cells leave their slots empty and the later ones are not moved up: the third cell
    // stays slot 3 although cell 2 has no ink.
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) {
        const bool inuse = slot == 1 || slot == 3 || slot == 4;
        EXPECT_EQ(full.blocks[slot].empty(), !inuse) << slot;
        EXPECT_EQ(trim.blocks[slot].empty(), !inuse) << slot;
    }
    // One number checks both sizes: width 4 and height 3 give 4 * 10 + 3 = 43. Without --trim a
    // sprite is its whole cell.
    for (int slot : used) EXPECT_EQ(getle16(full.blocks[slot].data()) * 10 + getle16(full.blocks[slot].data() + 2), 43);
    EXPECT_EQ(trim.blocks[1], full.blocks[1]);
    EXPECT_EQ(trim.blocks[3], (Bytes{2, 0, 2, 0, 4, 0, 0, 4}));
    // Trimming cuts at the right and the bottom. Cell 4 keeps its full 4 x 3 because its one pixel
    // is in the far corner, and the blank space before it is kept so that the ink does not move.
    EXPECT_EQ(trim.blocks[4], (Bytes{4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200}));
    // Indices and palette kept: the palette rounded back from 8 bits is the DAC's.
    const Bytes dac = ramp();
    EXPECT_TRUE(std::equal(dac.begin(), dac.end(), full.palette.begin()));
}

TEST(QvgSprites, InkDrawnPastARecordedSizeGrowsTheSprite) {
    TempDir dir;
    SpriteSet sprites;
    sprites.blocks[1] = Bytes{2, 0, 2, 0, 1, 2, 3, 4};
    sprites.blocks[2] = block(5, 4, 3);
    savesprites(dir.file("a.spr"), sprites);
    EXPECT_RUNS(qvg({"sprites", "a.spr", "sheet.png"}, dir.path()));
    DecodedPng sheet = decoded(dir.file("sheet.png"));
    // The cell takes the largest size, 5 x 4, which leaves blank room around slot 1's 2 x 2
    // sprite. ASSERT, because the offset of the drawn pixel below depends on this width.
    ASSERT_EQ(sheet.width, 16 * 5);
    // Slot 1's cell, drawn at its bottom right in an editor: the record kept.
    Bytes rows;
    for (int y = 0; y < sheet.height; ++y) {
        // The filter byte that starts a PNG row; 0 means unfiltered, so the indices can follow as
        // they are.
        rows.push_back(0);
        rows.insert(rows.end(), sheet.pixels.begin() + y * sheet.width, sheet.pixels.begin() + (y + 1) * sheet.width);
    }
    // Row 3, past its filter byte, column 4: the bottom right pixel of the first cell.
    rows[3 * (1 + sheet.width) + 1 + 4] = 9;
    // The text still records slot 1 as 2 x 2, as an editor that keeps text chunks would leave it,
    // so record and ink now disagree.
    writebytes(dir.file("drawn.png"),
               pngof(sheet.width, sheet.height, 8, 3, rows, "Sprite sizes", "cell 5x4 columns 16\n1 2x2\n2 5x4\n"));
    EXPECT_RUNS(qvg({"sprites", "drawn.png", "b.spr"}, dir.path()));
    const SpriteSet grown = loadsprites(dir.file("b.spr"));
    // The sprite grows to 5 x 4. Its old rows 1, 2 and 3, 4 stay at the top left, the space
    // between is colour 0, and the drawn 9 is the last pixel.
    EXPECT_EQ(grown.blocks[1], (Bytes{5, 0, 4, 0, 1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}));
    EXPECT_EQ(grown.blocks[2], sprites.blocks[2]);
}

TEST(QvgBlock, IndexedPicturesBelowEightBitsKeepTheirIndices) {
    TempDir dir;
    for (int depth : {1, 2, 4}) {
        SCOPED_TRACE(depth);
        // 9 pixels a row (a part byte at its end), two rows: indices counting up.
        const int width = 9, height = 2, perbyte = 8 / depth;
        Bytes rows, indices;
        for (int y = 0; y < height; ++y) {
            rows.push_back(0);
            // Rounded up to whole bytes: nine pixels take (9 + 8 - 1) / 8 = 2 bytes at depth 1 and
            // (9 + 2 - 1) / 2 = 5 at depth 4.
            Bytes row((width + perbyte - 1) / perbyte, 0);
            for (int x = 0; x < width; ++x) {
                // Counts on from row to row and wraps at the depth's limit: at depth 2 the second
                // row starts with 9 % 4 = 1.
                const int index = (x + y * width) % (1 << depth);
                // PNG puts the leftmost pixel in the highest bits: at depth 2, x = 0 is shifted by
                // 6 and x = 1 by 8 - 2 * 2 = 4.
                row[x / perbyte] |= static_cast<std::uint8_t>(index << (8 - depth * (x % perbyte + 1)));
                indices.push_back(static_cast<std::uint8_t>(index));
            }
            rows.insert(rows.end(), row.begin(), row.end());
        }
        writebytes(dir.file("low.png"), pngof(width, height, depth, 3, rows));
        EXPECT_RUNS(qvg({"block", "low.png", "low"}, dir.path()));
        const Bytes blk = readbytes(dir.file("low.BLK")), pal = readbytes(dir.file("low.PAL"));
        // The block has one byte per pixel after its four size bytes, whatever the depth of the
        // PNG.
        EXPECT_EQ(Bytes(blk.begin() + 4, blk.end()), indices);
        EXPECT_EQ(pal[3 * 1], 1);  // entry 1: 4, 0, 255 in 8 bits
        EXPECT_EQ(pal[3 * 1 + 2], 63);
    }
}

TEST(QvgFont, FontToGridAndBackIsByteIdentical) {
    TempDir dir;
    // This import just supplies a real font. The comparison is between the two .vgf files, so the
    // round trip answers for what a.vgf holds and not for the console font.
    EXPECT_RUNS(qvg({"font", "/usr/share/consolefonts/Uni3-Terminus20x10.psf.gz", "a.vgf"}, dir.path()));
    EXPECT_RUNS(qvg({"font", "a.vgf", "grid.png"}, dir.path()));
    EXPECT_RUNS(qvg({"font", "grid.png", "b.vgf"}, dir.path()));
    EXPECT_EQ(readbytes(dir.file("b.vgf")), readbytes(dir.file("a.vgf")));
    const DecodedPng grid = decoded(dir.file("grid.png"));
    // Sixteen columns and eight rows of 10 x 20 cells, one for each of the codes 0 to 127.
    EXPECT_EQ(grid.width, 16 * 10);
    EXPECT_EQ(grid.height, 8 * 20);
}

TEST(QvgFont, HandDrawnGridTakesWidthsFromItsInk) {
    TempDir dir;
    // Cells of 6 x 4: 'A' (65) three columns of ink, '!' (33) one; all else blank.
    const int width = 16 * 6, height = 8 * 4;
    Bytes pixels(width * height, 0);
    // A code's cell is in row code / 16 and column code % 16. For 65 that is row 4, column 1, so
    // its pixel (0, 0) lies at (6, 16) in the picture.
    auto ink = [&](int code, int x, int y) { pixels[(code / 16 * 4 + y) * width + code % 16 * 6 + x] = 1; };
    // Column 1 of 'A' stays blank, so a width counted from inked columns would give 2 and not the
    // 3 expected below.
    ink(65, 0, 0), ink(65, 2, 3), ink(33, 0, 1);
    writebytes(dir.file("grid.png"), indexedpng(width, height, pixels, ramp()));
    auto glyphsize = [&](const std::string& font, int code) {
        const Bytes bytes = readbytes(dir.file(font));
        // The word at byte 15 is the offset of the table, which has one 16-bit record offset per
        // code; a record starts with width and height. Taking them straight from the bytes keeps
        // the check apart from the code that wrote them.
        const int table = getle16(bytes.data() + 15), record = getle16(bytes.data() + table + 2 * code);
        return std::to_string(getle16(bytes.data() + record)) + "x" + std::to_string(getle16(bytes.data() + record + 2));
    };
    EXPECT_RUNS(qvg({"font", "grid.png", "plain.vgf"}, dir.path()));
    // The width runs to the last inked column, 2, so it is 3; the height is that of the cell.
    EXPECT_EQ(glyphsize("plain.vgf", 65), "3x4");
    EXPECT_EQ(glyphsize("plain.vgf", 33), "1x4");
    EXPECT_EQ(glyphsize("plain.vgf", 32), "3x4");  // a blank space: half a cell
    // A blank cell other than the space's gives no glyph unless --fixed is set.
    EXPECT_EQ(glyphsize("plain.vgf", 66), "0x0");
    EXPECT_RUNS(qvg({"font", "grid.png", "spaced.vgf", "--spacing", "2"}, dir.path()));
    // The spacing is added to the width found from the ink: 3 + 2 = 5.
    EXPECT_EQ(glyphsize("spaced.vgf", 65), "5x4");
    EXPECT_RUNS(qvg({"font", "grid.png", "fixed.vgf", "--fixed"}, dir.path()));
    EXPECT_EQ(glyphsize("fixed.vgf", 33), "6x4");
    // With --fixed even a code without ink gets a glyph the size of the cell.
    EXPECT_EQ(glyphsize("fixed.vgf", 66), "6x4");
    // Without --cell the cell is the picture divided by 16 and 8, here 96 / 16 by 32 / 8, so
    // naming that size must change nothing.
    EXPECT_RUNS(qvg({"font", "grid.png", "cell.vgf", "--cell", "6x4"}, dir.path()));
    EXPECT_EQ(readbytes(dir.file("cell.vgf")), readbytes(dir.file("plain.vgf")));
    // Cells of an odd width: a blank space is half of it, rounded up.
    Bytes odd(16 * 7 * 8 * 4, 0);
    odd[1] = 1;  // ink in code 0's cell
    writebytes(dir.file("odd.png"), indexedpng(16 * 7, 8 * 4, odd, ramp()));
    EXPECT_RUNS(qvg({"font", "odd.png", "odd.vgf"}, dir.path()));
    EXPECT_EQ(glyphsize("odd.vgf", 32), "4x4");
    // Blank columns to the left of the ink count: ink in column 1 makes the glyph two wide.
    EXPECT_EQ(glyphsize("odd.vgf", 0), "2x4");
    // Smaller cells leave 'A' outside the first 16 x 8 of them.
    const RunResult small = qvg({"font", "grid.png", "small.vgf", "--cell", "3x2"}, dir.path());
    // Cells of 3 x 2 cover just the top left 48 x 16 pixels. The ink of 'A' at (6, 16) lies right
    // below them, so the command must fail and not drop the letter unnoticed.
    EXPECT_EQ(small.status, 1);
    EXPECT_NE(small.err.find("outside the 16 x 8 cells of 3 x 2"), std::string::npos) << small.err;
}

TEST(QvgBlock, PictureToBlockAndPaletteAndBack) {
    TempDir dir;
    const int width = 13, height = 7;
    Bytes pixels(width * height);
    // The indices spread over the palette with gaps between them, so any renumbering would show.
    // Past 255 they wrap: i = 86 gives 258, stored as 2.
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<std::uint8_t>(i * 3);
    const Bytes dac = ramp();
    writebytes(dir.file("pic.png"), indexedpng(width, height, pixels, dac));
    EXPECT_RUNS(qvg({"block", "pic.png", "out"}, dir.path()));
    Bytes expected = {13, 0, 7, 0};
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(readbytes(dir.file("out.BLK")), expected);
    // The PNG holds the palette in eight bits; rounding back to six must give the very values it
    // was made from.
    EXPECT_EQ(readbytes(dir.file("out.PAL")), dac);
    // Back to a picture with qvg show, in the palette beside the block.
    EXPECT_RUNS(qvg({"show", "out.BLK", "-o", "back.png"}, dir.path()));
    const DecodedPng back = decoded(dir.file("back.png"));
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.pixels, pixels);
    // Compared with the first picture as decoded and not with dac, because a PNG palette holds
    // 8-bit values and dac 6-bit ones.
    EXPECT_EQ(back.colours, decoded(dir.file("pic.png")).colours);
}

TEST(QvgCel, TilesnapTurnsQvgsCelIntoTheSamePixels) {
    TempDir dir;
    const int width = 320, height = 200;  // the largest block, pixel part over many copy chunks
    Bytes pixels(width * height);
    for (int i = 0; i < width * height; ++i) pixels[i] = static_cast<std::uint8_t>(i / 7 + i % 5);
    const Bytes dac = ramp();
    writebytes(dir.file("pic.png"), indexedpng(width, height, pixels, dac));
    EXPECT_RUNS(qvg({"cel", "pic.png", "PIC.CEL"}, dir.path()));
    RunOptions options;
    options.cwd = dir.path();
    // The converter gets both names without an extension: it reads PIC.CEL and leaves OUT.BLK and
    // OUT.PAL. ASSERT, as there is nothing to compare if it fails.
    const RunResult snap = runprogram(TILESNAP_PATH, {"PIC", "OUT"}, options);
    ASSERT_EQ(snap.status, 0) << snap.out;
    // The width 320 is 64 + 1 * 256, so its two bytes are 64 and 1.
    Bytes expected = {64, 1, 200, 0};
    expected.insert(expected.end(), pixels.begin(), pixels.end());
    EXPECT_EQ(readbytes(dir.file("OUT.BLK")), expected);
    EXPECT_EQ(readbytes(dir.file("OUT.PAL")), dac);
}

// Three real pictures of many colours, from Debian's packages.
const char* const REAL_PICTURES[] = {
    "/usr/share/pixmaps/debian-logo.png",
    "/usr/share/icons/hicolor/128x128/apps/chromium.png",
    "/usr/share/icons/Adwaita/48x48/legacy/applications-games.png",
};

TEST(QvgPalette, OnePaletteServesSeveralRealPicturesNearlyAsWellAsTheirOwn) {
    TempDir dir;
    std::vector<std::string> args = {"palette", "SHARED.PAL"};
    args.insert(args.end(), std::begin(REAL_PICTURES), std::end(REAL_PICTURES));
    EXPECT_RUNS(qvg(args, dir.path()));
    const Bytes shared = readbytes(dir.file("SHARED.PAL"));
    ASSERT_EQ(shared.size(), 768u);
    EXPECT_EQ(Bytes(shared.begin(), shared.begin() + 3), Bytes(3, 0));  // colour 0 kept for transparency
    for (const char* path : REAL_PICTURES) {
        SCOPED_TRACE(path);
        // The first run makes a palette for this picture alone, the second maps it onto the common
        // one. The output names are the same in each round, so the files must be measured before
        // the next picture.
        EXPECT_RUNS(qvg({"block", path, "own"}, dir.path()));
        EXPECT_RUNS(qvg({"block", path, "shared", "--palette", "SHARED.PAL"}, dir.path()));
        const Rgba picture = readrgba(path);
        const double own = meanerror(picture, readbytes(dir.file("own.BLK")), readbytes(dir.file("own.PAL")));
        const double one = meanerror(picture, readbytes(dir.file("shared.BLK")), shared);
        const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
        testing::Test::RecordProperty(name + " own", std::to_string(own));
        testing::Test::RecordProperty(name + " shared", std::to_string(one));
        // Together they hold few enough colours to keep each exactly (in 6 bits).
        EXPECT_LT(one, 4.0);  // in 8-bit units; one 6-bit step is about 4
        EXPECT_LT(one, own + 0.01);
    }
    // Pictures that hold few colours together keep them exactly.
    writebytes(dir.file("a.png"), rgbpng(2, 1, {255, 0, 0, 0, 0, 255}));
    writebytes(dir.file("b.png"), rgbpng(2, 1, {0, 0, 255, 0, 255, 0}));
    EXPECT_RUNS(qvg({"palette", "FEW.PAL", "a.png", "b.png"}, dir.path()));
    const Bytes few = readbytes(dir.file("FEW.PAL"));
    // After colour 0 come red, blue and green in the order in which they first occur. Blue is in
    // both pictures but takes one entry, and entry 4 is left black.
    EXPECT_EQ(Bytes(few.begin(), few.begin() + 15), (Bytes{0, 0, 0, 63, 0, 0, 0, 0, 63, 0, 63, 0, 0, 0, 0}));
}

// 255 colours in 6 bits are kept as they are, in the order they first
// appear, however they are spread over the pictures; 256 are quantised.
TEST(QvgPalette, ExactlyTwoHundredAndFiftyFiveColoursAreKeptInOrder) {
    TempDir dir;
    auto sixbit = [](int i) { return Bytes{static_cast<std::uint8_t>((i & 7) * 9), static_cast<std::uint8_t>((i >> 3 & 7) * 9),
                                           static_cast<std::uint8_t>((i >> 6) * 9)}; };
    auto colour = [&](int i) {  // in 8 bits, as the DAC shows it
        Bytes c = sixbit(i);
        for (std::uint8_t& v : c) v = static_cast<std::uint8_t>((v * 255 + 31) / 63);
        return c;
    };
    auto picture = [&](int from, int to, int again) {  // colours from..to-1, then colour again
        Bytes rgb;
        for (int i = from; i < to; ++i) {
            const Bytes c = colour(i);
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
        const Bytes c = colour(again);
        rgb.insert(rgb.end(), c.begin(), c.end());
        return rgbpng(static_cast<int>(rgb.size() / 3), 1, rgb);
    };
    writebytes(dir.file("a.png"), picture(0, 128, 5));
    writebytes(dir.file("b.png"), picture(128, 255, 0));
    EXPECT_RUNS(qvg({"palette", "ALL.PAL", "a.png", "b.png"}, dir.path()));
    const Bytes all = readbytes(dir.file("ALL.PAL"));
    ASSERT_EQ(all.size(), 768u);
    EXPECT_EQ(Bytes(all.begin(), all.begin() + 3), Bytes(3, 0));
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(Bytes(all.begin() + 3 * (i + 1), all.begin() + 3 * (i + 2)), sixbit(i)) << "entry " << i + 1;
    }
    writebytes(dir.file("c.png"), picture(128, 256, 0));
    EXPECT_RUNS(qvg({"palette", "MORE.PAL", "a.png", "c.png"}, dir.path()));
    EXPECT_EQ(readbytes(dir.file("MORE.PAL")).size(), 768u);
}

// The nearest of entries 1..255 by the plain search over every entry.
int nearestbysearch(const Bytes& palette, int r, int g, int b) {
    int best = 1;
    for (int i = 2; i < 256; ++i) {
        auto distance = [&](int e) {
            const int dr = palette[e * 3] - r, dg = palette[e * 3 + 1] - g, db = palette[e * 3 + 2] - b;
            return dr * dr + dg * dg + db * db;
        };
        if (distance(i) < distance(best)) best = i;
    }
    return best;
}

TEST(QvgPalette, ReservedEntriesKeepTheDefaultColoursAndNearestColourFindsThem) {
    TempDir dir;
    std::vector<std::string> args = {"palette", "RESERVED.PAL", "--reserve", "16"};
    args.insert(args.end(), std::begin(REAL_PICTURES), std::end(REAL_PICTURES));
    EXPECT_RUNS(qvg(args, dir.path()));
    writebytes(dir.file("a.png"), rgbpng(3, 1, {255, 255, 255, 12, 200, 40, 0, 0, 170}));
    EXPECT_RUNS(qvg({"palette", "FEW.PAL", "a.png", "--reserve", "16"}, dir.path()));
    Bytes defaults(768);
    videodefaultdac(defaults.data());
    const Bytes reserved = readbytes(dir.file("RESERVED.PAL")), few = readbytes(dir.file("FEW.PAL"));
    ASSERT_EQ(reserved.size(), 768u);
    ASSERT_EQ(few.size(), 768u);
    EXPECT_EQ(Bytes(reserved.begin(), reserved.begin() + 48), Bytes(defaults.begin(), defaults.begin() + 48));
    // White and the blue are text colours 15 and 1 already; only the green takes an entry.
    EXPECT_EQ(Bytes(few.begin(), few.begin() + 48), Bytes(defaults.begin(), defaults.begin() + 48));
    EXPECT_EQ(Bytes(few.begin() + 48, few.begin() + 54), (Bytes{3, 49, 10, 0, 0, 0}));
    // The shared picture still comes in close to its own colours.
    EXPECT_RUNS(qvg({"block", REAL_PICTURES[0], "pic", "--palette", "RESERVED.PAL"}, dir.path()));
    EXPECT_LT(meanerror(readrgba(REAL_PICTURES[0]), readbytes(dir.file("pic.BLK")), reserved), 4.0);
    // Far more colours than entries: the quantiser chooses around the reserved ones, which it
    // counts among its 255, so none of them comes twice and every other entry is used.
    Bytes gradient;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            gradient.insert(gradient.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 100});
    writebytes(dir.file("gradient.png"), rgbpng(64, 64, gradient));
    EXPECT_RUNS(qvg({"palette", "MANY.PAL", "gradient.png", "--reserve", "16"}, dir.path()));
    const Bytes many = readbytes(dir.file("MANY.PAL"));
    ASSERT_EQ(many.size(), 768u);
    EXPECT_EQ(Bytes(many.begin(), many.begin() + 48), Bytes(defaults.begin(), defaults.begin() + 48));
    std::set<Bytes> chosen;
    for (int entry = 16; entry < 256; ++entry) chosen.insert(Bytes(many.begin() + entry * 3, many.begin() + entry * 3 + 3));
    for (int entry = 1; entry < 16; ++entry) EXPECT_EQ(chosen.count(Bytes(defaults.begin() + entry * 3, defaults.begin() + entry * 3 + 3)), 0u) << entry;
    EXPECT_GT(chosen.size(), 200u);
    EXPECT_EQ(qvg({"palette", "X.PAL", "a.png", "--reserve", "256"}, dir.path()).err,
              "qvg palette: --reserve must be a whole number from 0 to 255\n");

    Bytes loaded(768);
    ASSERT_EQ(loadpalette(dir.file("RESERVED.PAL").c_str(), loaded.data()), 1);
    EXPECT_EQ(loaded, reserved);
    EXPECT_EQ(nearestcolour(reserved.data(), 63, 63, 63), 15);
    EXPECT_EQ(nearestcolour(defaults.data(), 0, 0, 0), 16);  // black at 16 (and 0, which is left out)
    EXPECT_EQ(nearestcolour(defaults.data(), 63, 63, 63), 15);  // white at 15 and 31: the lower
    for (const Bytes* palette : std::vector<const Bytes*>{&reserved, &few, &defaults})
        for (int r = 0; r < 64; r += 3)
            for (int g = 0; g < 64; g += 3)
                for (int b = 0; b < 64; b += 3)
                    ASSERT_EQ(nearestcolour(palette->data(), r, g, b), nearestbysearch(*palette, r, g, b))
                        << r << " " << g << " " << b;
}

TEST(QvgBlock, TransparencyFromTrnsAndFromAKeyColour) {
    TempDir dir;
    // An indexed icon whose transparent colours are not 0: colour 0 exactly where alpha was low.
    const std::string icon = "/usr/share/icons/Adwaita/48x48/legacy/zoom-in.png";
    EXPECT_RUNS(qvg({"block", icon, "icon"}, dir.path()));
    // Called for the checks inside it, which hold colour 0 against the alpha of each pixel; the
    // mean is not used.
    meanerror(readrgba(icon), readbytes(dir.file("icon.BLK")), readbytes(dir.file("icon.PAL")));
    // An RGB picture names its background with --key.
    const Bytes rgb = {10, 20, 30, 200, 0, 0, 10, 20, 30, 10, 20, 29};
    writebytes(dir.file("rgb.png"), rgbpng(4, 1, rgb));
    // 0a141E is 10, 20, 30 in hexadecimal; the mixed case checks that both kinds of letter are
    // taken.
    EXPECT_RUNS(qvg({"block", "rgb.png", "keyed", "--key", "0a141E"}, dir.path()));
    const Bytes keyed = readbytes(dir.file("keyed.BLK"));
    // The key is compared in eight bits: the last pixel differs by one in blue and so stays
    // opaque, although the two colours become the same in six bits.
    EXPECT_EQ(Bytes(keyed.begin() + 4, keyed.end()), (Bytes{0, 1, 0, 2}));
    EXPECT_RUNS(qvg({"block", "rgb.png", "plain"}, dir.path()));
    const Bytes plain = readbytes(dir.file("plain.BLK"));
    EXPECT_EQ(Bytes(plain.begin() + 4, plain.end()), (Bytes{1, 2, 1, 1}));  // 29 and 30 are one 6-bit colour
}

// Small files that unpack far past what they hold are refused once they pass
// what their kind can need, not unpacked to the end.
TEST(QvgImport, InputsThatUnpackFarPastTheirNeedStopEarly) {
    TempDir dir;
    // The picture itself needs two bytes, a filter byte and one index.
    Bytes rows(8u << 20, 0);  // one pixel's row, then 8 MiB more
    writebytes(dir.file("onepixel.png"), pngof(1, 1, 8, 3, rows));
    rows.resize(2 + 64 * 1024);  // as much more as qvg lets libpng judge
    writebytes(dir.file("fits.png"), pngof(1, 1, 8, 3, rows));
    // 17 MiB of zeros, one more than the limit of 16777216 bytes.
    writebytes(dir.file("bomb.psf.gz"), deflated(Bytes(17u << 20, 0), true));
    // A console font of one glyph whose Unicode table lists 'A' fifteen million times.
    Bytes psf2 = {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0xFF};
    // Unpacked, this stays below the 16777216 bytes allowed, so it is the limit on code points
    // that has to stop it.
    psf2.resize(psf2.size() + 15'000'000, 'A');
    writebytes(dir.file("table.psf.gz"), deflated(psf2, true));
    Bytes psf1 = {0x36, 0x04, 0x02, 1};
    // The 4-byte header and 256 one-byte glyphs are followed by 400,000 bytes of 16-bit table
    // entries. The file is not compressed, so the limit has to hold for plain files too.
    psf1.resize(4 + 256 + 2 * 200'000, 0x41);  // 200,000 entries of U+4141, no separator
    writebytes(dir.file("table1.psf"), psf1);
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"block", "onepixel.png", "out"}, "unpacks to more than the picture's rows need"},
        {{"font", "bomb.psf.gz", "out.vgf"}, "unpacks to more than 16777216 bytes"},
        {{"font", "table.psf.gz", "out.vgf"}, "lists more than 65536 code points"},
        {{"font", "table1.psf", "out.vgf"}, "lists more than 65536 code points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const RunResult result = qvg(c.args, dir.path());
        EXPECT_EQ(result.status, 1);
        // rfind from position 0 matches at the start of the text alone, so the message must open
        // with the subcommand and then the file.
        EXPECT_EQ(result.err.rfind("qvg " + c.args[0] + ": " + c.args[1] + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
    EXPECT_RUNS(qvg({"block", "fits.png", "out"}, dir.path()));  // excess within the bound: libpng's to judge
}

TEST(QvgImport, ErrorsAreOneLineNamingTheFileAndLeaveNothing) {
    TempDir dir;
    writebytes(dir.file("big.png"), indexedpng(321, 200, Bytes(321 * 200, 1), ramp()));
    writebytes(dir.file("small.png"), indexedpng(8, 8, Bytes(64, 1), ramp()));
    Bytes cut = readbytes(dir.file("small.png"));
    // The closing IEND chunk takes 12 bytes, so cutting 20 also removes the checksum and some data
    // of the chunk before it.
    cut.resize(cut.size() - 20);
    writebytes(dir.file("cut.png"), cut);
    writetext(dir.file("text.png"), "not a picture");
    writebytes(dir.file("stub.png"), Bytes(cut.begin(), cut.begin() + 5));  // cut inside the signature
    // 128 x 64 divides evenly into 16 x 8 cells, so the font import passes the size check and
    // fails for want of ink. Colour 0 of ramp is 0, 20, 40 in eight bits, which is the key 001428
    // given to the palette command below.
    writebytes(dir.file("blank.png"), indexedpng(128, 64, Bytes(128 * 64, 0), ramp()));
    // Too wide but with few pixels: a check of the area alone would let it through.
    writebytes(dir.file("wide.png"), indexedpng(321, 1, Bytes(321, 1), ramp()));
    writetext(dir.file("bad.pal"), "short");
    // Cells of 2 x 2 divide this into 32 columns and 16 rows, far more than there are slots. Blank
    // cells need none, so one inked cell near the end is what causes the error.
    Bytes many(64 * 32, 0);
    many[64 * 31 + 63] = 5;  // ink in cell 256 of 2 x 2 cells: past slot 199
    writebytes(dir.file("many.png"), indexedpng(64, 32, many, ramp()));
    struct Case {
        std::vector<std::string> args;
        std::string names;  // the file the message names
        std::string says;
        // Output files that must not exist after the failure, not even in part.
        std::vector<std::string> absent;
    };
    // The same bad inputs go to several commands because the wording depends on what else a
    // command reads: sprites also takes sprite files, and font reports a file that is no picture
    // in terms of FreeType. For palette, one bad picture after a good one must still leave no
    // output.
    const Case cases[] = {
        {{"block", "big.png", "out"}, "big.png", "321 x 200", {"out.BLK", "out.PAL"}},
        {{"block", "missing.png", "out"}, "missing.png", "", {"out.BLK", "out.PAL"}},
        {{"block", "text.png", "out"}, "text.png", "not a PNG", {"out.BLK", "out.PAL"}},
        {{"block", "stub.png", "out"}, "stub.png", "not a PNG picture (cut short)", {"out.BLK", "out.PAL"}},
        {{"block", "cut.png", "out"}, "cut.png", "cut short", {"out.BLK", "out.PAL"}},
        {{"block", "small.png", "out", "--key", "12345"}, "", "--key takes", {"out.BLK", "out.PAL"}},
        {{"cel", "text.png", "OUT.CEL"}, "text.png", "not a PNG picture", {"OUT.CEL"}},
        {{"cel", "stub.png", "OUT.CEL"}, "stub.png", "not a PNG picture (cut short)", {"OUT.CEL"}},
        {{"cel", "wide.png", "OUT.CEL"}, "wide.png", "321 x 1 pixels; a block is at most 320 x 200", {"OUT.CEL"}},
        {{"sprites", "text.png", "out.spr"}, "text.png", "neither a PNG picture nor a sprite file", {"out.spr"}},
        {{"sprites", "stub.png", "out.spr"}, "stub.png", "not a PNG picture (cut short)", {"out.spr"}},
        {{"sprites", "cut.png", "out.spr", "--cell", "4x4"}, "cut.png", "cut short", {"out.spr"}},
        {{"font", "stub.png", "out.vgf", "--cell", "8x8"}, "stub.png", "not a PNG picture (cut short)", {"out.vgf"}},
        {{"font", "cut.png", "out.vgf"}, "cut.png", "cut short", {"out.vgf"}},
        {{"font", "blank.png", "out.vgf"}, "blank.png", "no glyph found", {"out.vgf"}},
        {{"font", "/usr/share/pixmaps/debian-logo.png", "out.vgf"}, "debian-logo.png", "no glyph found", {"out.vgf"}},
        {{"palette", "OUT.PAL", "small.png", "text.png"}, "text.png", "not a PNG picture", {"OUT.PAL"}},
        {{"palette", "OUT.PAL", "stub.png"}, "stub.png", "not a PNG picture (cut short)", {"OUT.PAL"}},
        {{"palette", "OUT.PAL", "cut.png"}, "cut.png", "cut short", {"OUT.PAL"}},
        {{"palette", "OUT.PAL", "blank.png", "--key", "001428"}, "", "no picture has an opaque pixel", {"OUT.PAL"}},
        {{"cel", "cut.png", "OUT.CEL"}, "cut.png", "damaged", {"OUT.CEL"}},
        {{"cel", "small.png", "OUT.CEL", "--palette", "bad.pal"}, "bad.pal", "768", {"OUT.CEL"}},
        {{"sprites", "small.png", "out.spr"}, "small.png", "--cell", {"out.spr"}},
        {{"sprites", "many.png", "out.spr", "--cell", "2x2"}, "many.png", "199", {"out.spr"}},
        {{"sprites", "small.png", "nodir/out.spr", "--cell", "4x4"}, "nodir/out.spr", "", {}},
        {{"font", "small.png", "out.vgf"}, "small.png", "16 x 8", {"out.vgf"}},
        {{"font", "text.png", "out.vgf"}, "text.png", "FreeType", {"out.vgf"}},
        {{"font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "out.vgf"}, "DejaVuSans.ttf", "--size", {"out.vgf"}},
        {{"font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "out.vgf", "--size", "64"}, "DejaVuSans.ttf",
         "64 x 64", {"out.vgf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // All cases share one directory, so a file left behind by one would also fail a later case
        // that lists the same name.
        const RunResult result = qvg(c.args, dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        // Must stop here: for an empty string size() - 1 wraps round to npos, which is also what
        // find returns, so the next check would pass.
        ASSERT_FALSE(result.err.empty());
        // The first newline has to be the last character, which makes the message exactly one
        // finished line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(result.err.rfind("qvg " + c.args[0] + ": ", 0), 0u) << result.err;
        EXPECT_NE(result.err.find(c.names), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        for (const std::string& name : c.absent) EXPECT_FALSE(fileexists(dir.file(name))) << name;
    }
}

// An output that names an input, or a picture's name where a toolkit file is
// written (the output forgotten), is refused before anything is read: every
// input stays as it was.
TEST(QvgImport, AnOutputThatIsAnInputOrAPicturesNameIsRefused) {
    TempDir dir;
    const Bytes picture = indexedpng(8, 8, Bytes(64, 1), ramp());
    for (const char* name : {"a.png", "b.png"}) writebytes(dir.file(name), picture);
    writebytes(dir.file("own.pal"), ramp());
    std::filesystem::create_symlink("a.png", dir.file("link.pal"));
    std::filesystem::create_symlink("a.png", dir.file("link.BLK"));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"palette", "a.png", "b.png"}, "a.png: a picture's name for the output"},
        {{"palette", "link.pal", "a.png"}, "link.pal: the output is also an input"},
        {{"cel", "a.png", "a.png"}, "a.png: a picture's name for the output"},
        {{"cel", "a.png", "OWN.PAL", "--palette", "own.pal"}, "OWN.PAL: the output is also an input"},
        {{"block", "a.png", "b.png"}, "b.png: a picture's name for the output"},
        {{"block", "a.png", "link"}, "link.BLK: the output is also an input"},
        {{"sprites", "a.png", "a.png", "--cell", "8x8"}, "a.png: the output is also an input"},
        {{"sprites", "a.png", "b.PNG", "--cell", "8x8"}, "b.PNG: a picture's name for the output"},
        {{"font", "a.png", "a.png"}, "a.png: the output is also an input"},
        {{"font", "/usr/share/consolefonts/Lat15-VGA16.psf.gz", "b.png"}, "b.png: a picture's name for the output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
        const RunResult result = qvg(c.args, dir.path());
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("qvg " + c.args[0] + ": " + c.says), std::string::npos) << result.err;
        EXPECT_EQ(readbytes(dir.file("a.png")), picture);
        EXPECT_EQ(readbytes(dir.file("b.png")), picture);
        EXPECT_EQ(readbytes(dir.file("own.pal")), ramp());
    }
}

// qvg palette keeps a histogram of the pictures, not the pictures: a dozen
// large ones need hardly more memory than one. (The peak resident size of
// the children so far, which only grows: the one-picture run comes first.)
TEST(QvgPalette, MemoryIsTheLargestPicturesNotAllOfThem) {
    TempDir dir;
    Bytes pixels(1500 * 1500);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 1500);
    writebytes(dir.file("big.png"), indexedpng(1500, 1500, pixels, ramp()));
    RunOptions options;
    options.cwd = dir.path();
    // Freed memory is given back at once under the address sanitizer too.
    const RunAs as{{"ASAN_OPTIONS=quarantine_size_mb=0:detect_leaks=0"}, ""};
    ASSERT_EQ(runprogramas(QVG_PATH, {"palette", "ONE.PAL", "big.png"}, options, as).status, 0);
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const long one = usage.ru_maxrss;  // KiB
    std::vector<std::string> args = {"palette", "MANY.PAL"};
    for (int i = 0; i < 12; ++i) args.push_back("big.png");  // 9 MB of RGBA each
    ASSERT_EQ(runprogramas(QVG_PATH, args, options, as).status, 0);
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, one + 32 * 1024) << "one picture: " << one << " KiB";
    EXPECT_EQ(readbytes(dir.file("MANY.PAL")), readbytes(dir.file("ONE.PAL")));
}

}  // namespace
