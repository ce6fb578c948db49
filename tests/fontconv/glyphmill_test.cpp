// glyphmill on sprite files written with the toolkit's savespritefile.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <future>
#include <set>

#include <gtest/gtest.h>

#include "fontconv/glyphmill.h"
#include "formats/bytes.h"
#include "formats/font.h"
#include "platform/pc/video/video.h"
#include "tests/support/asroot.h"
#include "tests/support/cli.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/graphics.h"
#include "qvg/toolkit/text.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

const std::string PROGRAM = GLYPHMILL_PATH;
const std::string USAGE =
    "\n\nSprite to Font Converter: slots 1 to 128 become character codes 0 to 127"
    "\nUsage:\n\nglyphmill spritefile.spr fontfile.vgf\n\n";
const std::string CANNOT_CREATE = "Cannot create font file.\n";

using Bytes = std::vector<std::uint8_t>;
using Pattern = std::function<int(int x, int y)>;  // colour index of a sprite pixel

// colour gives the pixel at x, y counted from the sprite's top left, so the sprite file and the
// expected glyph can be worked out from the same source.
struct Sprite {
    int slot;
    int width;
    int height;
    Pattern colour;
};

Pattern solid(int colour) {
    return [colour](int, int) { return colour; };
}

Palette greyramp() {
    Palette palette{};
    // DAC values have 6 bits: i / 4 takes 0 to 255 down to 0 to 63, so colour 200 becomes 50.
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<std::uint8_t>(i / 4);
    return palette;
}

// Writes the sprites as a sprite file with the toolkit, then lets go of them.
void writesprites(const std::string& path, const std::vector<Sprite>& list, const Palette& palette = greyramp()) {
    graphicsmode();
    SpriteTable table{};
    // The flags are globals of the toolkit, so what an earlier test left set would otherwise count
    // as sprites of this file.
    std::fill(std::begin(spriteinuse), std::end(spriteinuse), 0);
    for (const Sprite& sprite : list) {
        // newblock takes corners that belong to the block, hence the - 1: a sprite 3 wide runs
        // from 0 to 2. What it takes from the screen is overwritten with the pattern below.
        Block* block = newblock(0, 0, static_cast<std::int16_t>(sprite.width - 1), static_cast<std::int16_t>(sprite.height - 1));
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x)
                block[BLOCK_HEADER_BYTES + y * sprite.width + x] = static_cast<std::uint8_t>(sprite.colour(x, y));
        table[sprite.slot] = block;
        spriteinuse[sprite.slot] = 1;
    }
    ASSERT_TRUE(savespritefile(path.c_str(), palette, table));
    for (const Sprite& sprite : list) {
        releaseblock(table[sprite.slot]);
        spriteinuse[sprite.slot] = 0;
    }
}

// The record a glyph of these rows has: width, height, rows packed MSB first.
Bytes record(int width, int height, const Bytes& bitmap = {}) {
    // Without a bitmap this is a bare 4-byte header, and record(0, 0) is the glyph of an unused
    // slot. record(3, 2, {0x80, 0x40}) gives the bytes 03 00 02 00 80 40 in hex.
    Bytes bytes(GLYPH_HEADER_BYTES + bitmap.size());
    putle16(bytes.data(), static_cast<std::uint16_t>(width));
    putle16(bytes.data() + 2, static_cast<std::uint16_t>(height));
    std::copy(bitmap.begin(), bitmap.end(), bytes.begin() + GLYPH_HEADER_BYTES);
    return bytes;
}

// The record of a sprite's top-left 64 x 64 pixels, packed by the format's own helper.
Bytes recordof(const Sprite& sprite) {
    int width = std::min(sprite.width, GLYPH_MAX_SIZE), height = std::min(sprite.height, GLYPH_MAX_SIZE);
    Bytes bitmap;
    for (int y = 0; y < height; ++y) {
        std::uint8_t pixels[GLYPH_MAX_SIZE], packed[GLYPH_MAX_SIZE / 8];
        for (int x = 0; x < width; ++x) pixels[x] = static_cast<std::uint8_t>(sprite.colour(x, y));
        packglyphrow(pixels, width, packed);
        // Rows are padded to whole bytes: for 9 pixels rowbits gives 16, so 2 bytes are added for
        // the row.
        bitmap.insert(bitmap.end(), packed, packed + rowbits(width) / 8);
    }
    return record(width, height, bitmap);
}

// Checks the layout every font glyphmill writes has, and returns its records by code.
std::vector<Bytes> records(const Bytes& font) {
    std::vector<Bytes> all;
    // A function that returns a value cannot use ASSERT, so the size is expected here and tested
    // again below before the header is read.
    EXPECT_GE(font.size(), FONT_EMPTY_BYTES);
    if (font.size() < FONT_EMPTY_BYTES) return all;
    EXPECT_EQ(std::string(font.begin(), font.begin() + FONT_MAGIC_BYTES), FONT_MAGIC);
    const std::size_t table = getle16(font.data() + FONT_TABLE_FIELD);
    EXPECT_EQ(font.size(), table + FONT_TABLE_BYTES);
    std::size_t at = FONT_FIRST_RECORD;  // records lie back to back from here up to the table
    // The second condition keeps the header reads before the table even when a size in the font is
    // wrong; the loop then ends early and the count below fails.
    for (int code = 0; code < FONT_GLYPHS && at + GLYPH_HEADER_BYTES <= table; ++code) {
        EXPECT_EQ(getle16(font.data() + table + 2 * code), at) << "code " << code;
        int width = getle16(font.data() + at), height = getle16(font.data() + at + 2);
        EXPECT_LE(width, GLYPH_MAX_SIZE);
        EXPECT_LE(height, GLYPH_MAX_SIZE);
        std::size_t size = glyphrecordbytes(width, height);
        // The copy stops at the table, while at still moves by the full size, so a record that
        // runs into the table shows up in the last check.
        all.emplace_back(font.begin() + static_cast<std::ptrdiff_t>(at),
                         font.begin() + static_cast<std::ptrdiff_t>(std::min(at + size, table)));
        at += size;
    }
    EXPECT_EQ(all.size(), static_cast<std::size_t>(FONT_GLYPHS));
    EXPECT_EQ(at, table) << "the table offset is 17 plus the records";
    return all;
}

RunOptions indir(const TempDir& dir, std::uint64_t filelimit = 0) {
    RunOptions options;
    options.cwd = dir.path();
    options.filelimit = filelimit;
    return options;
}

// Comparing the whole set of names also catches a temporary file left behind.
std::set<std::string> filesin(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
    return names;
}

struct FontCase {
    const char* name;
    std::vector<Sprite> sprites;  // no sprite file at all when empty
    std::vector<std::pair<int, Bytes>> glyphs;  // code and record; every other code is empty
    Palette palette = greyramp();
};

TEST(Glyphmill, WritesTheGlyphsOfSlotsOneTo128) {
    // The pattern is uneven in both directions, so a copy taken from the wrong corner or with a
    // wrong row length does not match: in the top row x 0, 3 and 5 are set, while 1, 2 and 4 are
    // not.
    const Sprite big{1, 100, 80, [](int x, int y) { return (x * 3 + y * 5) % 7 < 3 ? 9 : 0; }};
    // A colour other than 0 sets a bit, with the leftmost pixel in bit 7: 0 7 7 0 3 is 01101,
    // padded to 01101000, 0x68. Ten set pixels are 0xFF 0xC0. In the case of 8 x 1 colours, x 7
    // gives 253, still within a byte. The palette plays no part, as the last case shows.
    const std::vector<FontCase> cases = {
        {"missing sprite file", {}, {}},
        {"slot 1 is code 0, slot 128 code 127",
         {{1, 3, 2, [](int x, int y) { return x == y ? 4 : 0; }}, {128, 1, 1, solid(2)}},
         {{0, record(3, 2, {0x80, 0x40})}, {127, record(1, 1, {0x80})}}},
        {"slots 129 and 199 never reach the font", {{129, 8, 8, solid(5)}, {199, 4, 4, solid(5)}}, {}},
        {"an empty slot between used ones", {{1, 2, 1, solid(7)}, {3, 2, 1, solid(7)}},
         {{0, record(2, 1, {0xC0})}, {2, record(2, 1, {0xC0})}}},
        {"9 pixels wide: the ninth in bit 7 of a second byte", {{66, 9, 2, [](int x, int) { return x == 8 ? 3 : 0; }}},
         {{65, record(9, 2, {0x00, 0x80, 0x00, 0x80})}}},
        {"100 x 80 gives its top-left 64 x 64", {big}, {{0, recordof(big)}}},
        {"8 x 1 in any non-zero colours", {{1, 8, 1, [](int x, int) { return 1 + x * 36; }}}, {{0, record(8, 1, {0xFF})}}},
        {"colour indices 0 7 7 0 3", {{1, 5, 1, [](int x, int) { return Bytes{0, 7, 7, 0, 3}[x]; }}},
         {{0, record(5, 1, {0x68})}}},
        {"colours the palette shows black", {{1, 10, 3, solid(200)}}, {{0, record(10, 3, {0xFF, 0xC0, 0xFF, 0xC0, 0xFF, 0xC0})}}, Palette{}},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.sprites.empty()) writesprites(dir.file("in.spr"), c.sprites, c.palette);
        RunResult run = runprogram(PROGRAM, {"in.spr", "out.vgf"}, indir(dir));
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        std::vector<Bytes> font = records(readbytes(dir.file("out.vgf")));
        ASSERT_EQ(font.size(), static_cast<std::size_t>(FONT_GLYPHS));
        for (int code = 0; code < FONT_GLYPHS; ++code) {
            Bytes expected = record(0, 0);
            for (const auto& [at, bytes] : c.glyphs)
                if (at == code) expected = bytes;
            EXPECT_EQ(font[code], expected) << "code " << code;
        }
    }
}

TEST(Glyphmill, MissingSpriteFileGivesThe785ByteFont) {
    TempDir dir;
    ASSERT_EQ(runprogram(PROGRAM, {"none.spr", "out.vgf"}, indir(dir)).status, 0);
    Bytes font = readbytes(dir.file("out.vgf"));
    // 17 bytes before the records, 128 empty records of 4 bytes and 128 offsets of 2 make 17 + 512
    // + 256 = 785. The table starts at 17 + 512 = 529, and the last record at 17 + 127 x 4 = 525.
    ASSERT_EQ(font.size(), 785u);
    EXPECT_EQ(getle16(font.data() + 15), 529);
    EXPECT_EQ(getle16(font.data() + 529), 17);
    EXPECT_EQ(getle16(font.data() + 529 + 2 * 127), 525);
}

TEST(Glyphmill, OntoANodeOrThroughALinkTheNodeAndTheLinkStay) {
    if (rantestasroot()) return;
    TempDir dir;
    ASSERT_EQ(runprogram(PROGRAM, {"none.spr", "plain.vgf"}, indir(dir)).status, 0);
    ASSERT_EQ(mknod(dir.file("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
    ASSERT_EQ(mkfifo(dir.file("pipe.vgf").c_str(), 0666), 0);
    std::filesystem::create_directory(dir.file("real"));
    // real/font.vgf does not exist yet, so the program has to create it through the link.
    std::filesystem::create_symlink("real/font.vgf", dir.file("link.vgf"));
    // Opening a FIFO for writing waits for a reader, so the reader has to be there before the
    // program runs.
    FifoReader reader(dir.file("pipe.vgf"));
    for (const char* target : {"nulldev", "pipe.vgf", "link.vgf"})
        EXPECT_EQ(runprogram(PROGRAM, {"none.spr", target}, indir(dir)).status, 0) << target;
    EXPECT_EQ(reader.take(), readtext(dir.file("plain.vgf")));
    EXPECT_EQ(readbytes(dir.file("real/font.vgf")), readbytes(dir.file("plain.vgf")));
    EXPECT_EQ(std::filesystem::symlink_status(dir.file("nulldev")).type(), std::filesystem::file_type::character);
    EXPECT_EQ(std::filesystem::symlink_status(dir.file("pipe.vgf")).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::symlink_status(dir.file("link.vgf")).type(), std::filesystem::file_type::symlink);
}

// 126 glyphs of 64 x 64 and one of 56 x 34 fill exactly 65,535 bytes; one
// more pixel in slot 128 is a font whose offsets 16 bits cannot hold.
TEST(Glyphmill, RefusesAFontPast65535Bytes) {
    for (bool onemore : {false, true}) {
        SCOPED_TRACE(onemore ? "65,536 bytes" : "65,535 bytes");
        TempDir dir;
        std::vector<Sprite> sprites;
        // A 64 x 64 glyph takes 4 + 8 x 64 = 516 bytes, so 126 take 65,016. The 56 x 34 one takes
        // 4 + 7 x 34 = 242 and the empty slot 128 takes 4; with 17 bytes in front and 256 of
        // offsets that is 65,535. A 1 x 1 glyph in slot 128 takes 5 instead of 4 and gives 65,536.
        for (int slot = 1; slot <= 126; ++slot) sprites.push_back({slot, 64, 64, solid(1)});
        sprites.push_back({127, 56, 34, solid(1)});
        if (onemore) sprites.push_back({128, 1, 1, solid(1)});
        writesprites(dir.file("big.spr"), sprites);
        writetext(dir.file("out.vgf"), "old");
        RunResult run = runprogram(PROGRAM, {"big.spr", "out.vgf"}, indir(dir));
        if (onemore) {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find("65536 bytes"), std::string::npos) << run.err;
            EXPECT_EQ(readtext(dir.file("out.vgf")), "old");
            EXPECT_EQ(filesin(dir), (std::set<std::string>{"big.spr", "out.vgf"}));
        } else {
            EXPECT_EQ(run.status, 0) << run.err;
            Bytes font = readbytes(dir.file("out.vgf"));
            EXPECT_EQ(font.size(), 65535u);
            records(font);
        }
    }
}

TEST(Glyphmill, FailedWriteLeavesTheOldFileAndNoPartOfTheNewOne) {
    TempDir dir;
    std::vector<Sprite> sprites;
    // 40 glyphs of 516 bytes are 20,640, well past the limit of 4,096 given below, so the write
    // cannot finish.
    for (int slot = 1; slot <= 40; ++slot) sprites.push_back({slot, 64, 64, solid(1)});
    writesprites(dir.file("in.spr"), sprites);
    writetext(dir.file("out.vgf"), "old");
    RunResult run = runprogram(PROGRAM, {"in.spr", "out.vgf"}, indir(dir, 4096));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot write font file out.vgf: write error or disk full.\n");
    EXPECT_EQ(readtext(dir.file("out.vgf")), "old");
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"in.spr", "out.vgf"}));
}

TEST(Glyphmill, FontFileThatCannotBeCreated) {
    TempDir dir;
    writetext(dir.file("locked.vgf"), "old");
    chmod(dir.file("locked.vgf").c_str(), 0444);
    std::filesystem::create_directory(dir.file("folder.vgf"));
    for (const char* target : {"nodir/out.vgf", "locked.vgf", "folder.vgf"}) {
        SCOPED_TRACE(target);
        RunResult run = runprogram(PROGRAM, {"none.spr", target}, indir(dir));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, CANNOT_CREATE);
    }
    EXPECT_EQ(readtext(dir.file("locked.vgf")), "old");
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"locked.vgf", "folder.vgf"}));
}

TEST(Glyphmill, WrongArgumentCountShowsTheUsage) {
    // The first element is spelled out to give the list its type, as bare braces have none. The
    // counts tried are 0, 1 and 3, since 2 is the right one.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"in.spr"}, {"in.spr", "out.vgf", "more"}}) {
        SCOPED_TRACE(args.size());
        TempDir dir;
        RunResult run = runprogram(PROGRAM, args, indir(dir));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, USAGE);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(filesin(dir).empty());
    }
}

TEST(Glyphmill, NamesMatchWithoutRegardToCase) {
    TempDir dir;
    // The case differs both ways: the sprite file is lower case and asked for in capitals, the
    // font the reverse. The existing OUT.VGF has to be written, with no second out.vgf beside it.
    writesprites(dir.file("letters.spr"), {{1, 8, 1, solid(1)}});
    writetext(dir.file("OUT.VGF"), "old");
    ASSERT_EQ(runprogram(PROGRAM, {"LETTERS.SPR", "out.vgf"}, indir(dir)).status, 0);
    EXPECT_EQ(filesin(dir), (std::set<std::string>{"letters.spr", "OUT.VGF"}));
    EXPECT_EQ(records(readbytes(dir.file("OUT.VGF")))[0], record(8, 1, {0xFF}));
}

// The run in this process: it ends back in text mode on a cleared screen,
// but a font file that cannot be created is reported still in graphics mode.
TEST(Glyphmill, ModeAtTheEndOfTheRun) {
    TempDir dir;
    std::string made = dir.file("out.vgf"), unmade = dir.file("nodir/out.vgf");
    const char* finished[] = {"glyphmill", "none.spr", made.c_str()};
    EXPECT_EQ(glyphmill(3, finished), 0);
    EXPECT_EQ(videomode(), VIDEO_MODE_TEXT);
    EXPECT_TRUE(std::all_of(screenbase, screenbase + SCREEN_BYTES, [](std::uint8_t p) { return p == 0; }));
    const char* failed[] = {"glyphmill", "none.spr", unmade.c_str()};
    EXPECT_EQ(glyphmill(3, failed), 1);
    EXPECT_EQ(videomode(), VIDEO_MODE_GRAPHICS);
}

// Sprites drawn with the toolkit, converted, and drawn back as a string: the
// screen shows exactly the sprites' non-zero pixels, side by side.
TEST(Glyphmill, FontDrawsBackTheSpritesSetPixels) {
    // The literal is split because a hex escape takes every hex digit that follows, so the b would
    // become part of the number.
    const std::string text = "AZ!~\x7f" "b";
    // One width and one height for each of the six characters. The widths fall on and around byte
    // boundaries, and their sum of 130 from x 7 stays within the screen.
    const int widths[] = {1, 9, 16, 33, 64, 7};
    const int heights[] = {5, 12, 1, 40, 64, 20};
    TempDir dir;
    graphicsmode();
    SpriteTable table{};
    std::fill(std::begin(spriteinuse), std::end(spriteinuse), 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::int16_t right = static_cast<std::int16_t>(widths[i] - 1), bottom = static_cast<std::int16_t>(heights[i] - 1);
        // Cleared for each sprite, as newblock takes its pixels from the screen.
        clearscreen(0);
        setdrawcolor(static_cast<std::int16_t>(10 + i));
        drawrect(0, 0, right, bottom);
        setdrawcolor(255);
        drawline(0, bottom, right, 0);
        textforecolor(static_cast<std::int16_t>(100 + i));
        texttransparency(0);
        // The letter may lie partly or wholly outside, as with the sprite 1 pixel wide; only what
        // is within right and bottom goes into the block.
        drawtext(2, 2, "g");
        // The slot is the code plus 1, so 'A', 65, goes to slot 66 and 0x7F to 128, the last slot
        // converted.
        int slot = static_cast<unsigned char>(text[i]) + 1;
        table[slot] = newblock(0, 0, right, bottom);
        spriteinuse[slot] = 1;
    }
    ASSERT_TRUE(savespritefile(dir.file("drawn.spr").c_str(), Palette{}, table));
    ASSERT_EQ(runprogram(PROGRAM, {"drawn.spr", "drawn.vgf"}, indir(dir)).status, 0);

    std::set<std::pair<int, int>> expected;
    const int left = 7, top = 30;
    int x = left;
    // The expected pixels come from the blocks themselves, so these can be released only after
    // this loop.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Block* sprite = table[static_cast<unsigned char>(text[i]) + 1];
        for (int y = 0; y < heights[i]; ++y)
            for (int c = 0; c < widths[i]; ++c)
                if (sprite[BLOCK_HEADER_BYTES + y * widths[i] + c] != 0) expected.insert({x + c, top + y});
        x += widths[i];
    }
    for (Block* block : table) releaseblock(block);

    Bytes bytes;
    ASSERT_TRUE(readfontfile(dir.file("drawn.vgf"), bytes));
    FontImage font = fontimage(bytes);
    // The drawing needs an empty screen, as every non-zero pixel found below counts as drawn.
    graphicsmode();
    textforecolor(1);
    texttransparency(0);
    drawtext(left, top, text.c_str(), &font);
    // The text position must have moved by the sum of the widths: 7 + 130 = 137.
    EXPECT_EQ(textx, x);
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int c = 0; c < SCREEN_WIDTH; ++c)
            if (screenbase[y * SCREEN_WIDTH + c] != 0) drawn.insert({c, y});
    EXPECT_EQ(drawn, expected);
}

}  // namespace
