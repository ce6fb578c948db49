// Sprite files: loading, the faults of their bytes, release, and writing them back.
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

#include "qvg/platform/dos/heap.h"
#include "tests/support/cli.h"
#include "tests/toolkit/spritefile.h"
#include "tests/toolkit/surface.h"
#include "qvg/toolkit/blocks.h"
#include "qvg/toolkit/library.h"

namespace {

// Copies the pixels behind the 4 bytes of width and height, so the result stays valid after the
// block is released. The block must not be null.
std::vector<std::uint8_t> pixelsof(const Block* block) {
    return {block + 4, block + 4 + blockwidth(block) * blockheight(block)};
}

// Starts each test with an empty table and a palette of 99s. A load limits components to 63, so a
// 99 still there shows that the palette was not written.
class Sprites : public testing::Test {
protected:
    void SetUp() override {
        graphicsmode();
        // The table has no initialiser, so without this the entries would hold stray pointers when
        // a test compares them.
        table.fill(nullptr);
        palette.fill(99);
    }
    void TearDown() override { releasesprites(table); }

    // Writes bytes as a file and loads it: 1 when it loads, 0 when it is no sprite file.
    void load(const std::vector<std::uint8_t>& bytes, const char* name = "letters.spr", int loaded = 1) {
        writebytes(dir.file(name), bytes);
        EXPECT_EQ(loadspritefile(palette, dir.file(name).c_str(), table), loaded);
        EXPECT_EQ(loaderrorcode(), loaded ? LOAD_OK : LOAD_NOT_SPRITES);
    }

    TempDir dir;
    Palette palette;
    SpriteTable table;
};

// Slots count from 1 while the vector counts from 0, so slots[0] is compared with table[1].
TEST_F(Sprites, LoadsPaletteDacAndSlots) {
    std::vector<SlotRecord> slots = {sprite(3, 2, 10), emptyslot(), sprite(320, 200, 0), sprite(1, 1, 0)};
    std::vector<std::uint8_t> bytes = spritefile(slots, 3);
    // Behind the leading word and the 13 bytes of magic, byte 5 of the palette is the third
    // component of colour 1. The 200 is cut down to 63, in the palette and in the DAC alike.
    bytes[2 + 13 + 5] = 200;  // colour 1 blue above 63
    load(bytes);
    EXPECT_EQ(palette[0], 0);
    EXPECT_EQ(palette[3 * 10 + 1], 11);
    EXPECT_EQ(palette[5], 63);
    std::uint8_t dac[768];
    getdacrange(0, 255, dac);
    EXPECT_EQ(std::memcmp(dac, palette.data(), 768), 0);
    // The number of slots walked, 1 to 199, and not the 3 in the file's count word or the four
    // records that follow.
    EXPECT_EQ(spritecount, 199);
    EXPECT_EQ(spriteinuse[1], 1);
    EXPECT_EQ(spriteinuse[2], 0);
    EXPECT_EQ(spriteinuse[3], 1);
    EXPECT_EQ(spriteinuse[4], 1);
    EXPECT_EQ(blockwidth(table[1]), 3);
    EXPECT_EQ(blockheight(table[1]), 2);
    EXPECT_EQ(pixelsof(table[1]), slots[0].pixels);
    EXPECT_EQ(pixelsof(table[3]), slots[2].pixels);
    EXPECT_EQ(pixelsof(table[4]), slots[3].pixels);
    EXPECT_EQ(table[2], nullptr);
    for (int slot = 5; slot < 200; ++slot) EXPECT_NE(spriteinuse[slot], 1) << slot;
}

// Neither the spelling of the magic nor that of the file name has to match in case: Mixed.Spr is
// opened as MIXED.SPR.
TEST_F(Sprites, MagicIsComparedWithoutCaseAndNameResolvedWithoutCase) {
    load(spritefile({sprite(2, 2, 1)}, 1, " SPRITE FILE "), "LETTERS.SPR");
    EXPECT_EQ(spriteinuse[1], 1);
    releasesprites(table);
    writebytes(dir.file("Mixed.Spr"), spritefile({sprite(2, 2, 1)}, 1, " sPrItE fIlE "));
    loadspritefile(palette, dir.file("MIXED.SPR").c_str(), table);
    EXPECT_EQ(spriteinuse[1], 1);
}

// A good load comes first, so that there is a state to damage. A rejected file must leave the
// palette, the table, the flags and the heap exactly as they were, which means the magic is
// checked before anything is stored.
TEST_F(Sprites, MissingForeignOrShortFilesChangeNothing) {
    load(spritefile({sprite(2, 2, 1), sprite(1, 1, 5)}, 2));
    Palette before = palette;
    SpriteTable tablebefore = table;
    std::vector<std::uint16_t> flags(spriteinuse, spriteinuse + 200);
    std::uint64_t held = heapinuse();
    // Slot 1 is empty and slot 2 is 3 x 3, unlike what is loaded, so that reading on past the
    // wrong magic would show in the flags and the table.
    std::vector<std::uint8_t> foreign = spritefile({emptyslot(), sprite(3, 3, 1)}, 1, " Sprite Filf ");
    // This one and the next differ from the magic in the last or the first byte only, which
    // catches a comparison that skips the blanks at either end.
    std::vector<std::uint8_t> lastbyte = spritefile({emptyslot(), sprite(3, 3, 1)}, 1, " Sprite File!");
    std::vector<std::uint8_t> firstbyte = spritefile({emptyslot(), sprite(3, 3, 1)}, 1, "!Sprite File ");
    std::vector<std::uint8_t> blank(2 + 13, ' ');
    std::vector<std::uint8_t> cut = spritefile({}, 0);
    cut.resize(14);  // the magic's last byte missing
    for (const auto& bytes : {foreign, lastbyte, firstbyte, blank, cut, std::vector<std::uint8_t>{}}) {
        palette.fill(1);
        before.fill(1);
        load(bytes, "other.spr", 0);
        EXPECT_EQ(palette, before);
        EXPECT_EQ(table, tablebefore);
        EXPECT_EQ(std::vector<std::uint16_t>(spriteinuse, spriteinuse + 200), flags);
        EXPECT_EQ(heapinuse(), held);
    }
    // A file that cannot be opened has a code of its own, apart from one with the wrong contents.
    EXPECT_EQ(loadspritefile(palette, dir.file("absent.spr").c_str(), table), 0);
    EXPECT_EQ(loaderrorcode(), LOAD_NO_FILE);
    EXPECT_EQ(table, tablebefore);
}

// The records decide how many sprites are loaded. A count of 0xFFFF with two records loads the two
// and does not run beyond the slots.
TEST_F(Sprites, CountWordIsIgnored) {
    std::vector<SlotRecord> five = {sprite(1, 1, 1), sprite(1, 1, 2), sprite(1, 1, 3), sprite(1, 1, 4), sprite(1, 1, 5)};
    load(spritefile(five, 5));
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(spriteinuse[slot], 1);
    for (int slot = 6; slot < 200; ++slot) EXPECT_NE(spriteinuse[slot], 1);
    releasesprites(table);
    load(spritefile({sprite(1, 1, 1), sprite(1, 1, 2)}, 0xFFFF));
    EXPECT_EQ(spriteinuse[2], 1);
}

// Only the exact word 1 announces a size and pixels. 0x0101 would pass if just the low byte were
// tested, and then the words of the next slots would be taken for its size. The words are kept in
// the flags as read.
TEST_F(Sprites, InUseWordsOtherThanOneAreEmptySlotsWithNothingAfterThem) {
    load(spritefile({emptyslot(2), emptyslot(0x0101), emptyslot(0xFFFF), sprite(2, 1, 40)}, 1));
    EXPECT_EQ(spriteinuse[1], 2);
    EXPECT_EQ(spriteinuse[2], 0x0101);
    EXPECT_EQ(spriteinuse[3], 0xFFFF);
    EXPECT_EQ(table[1], nullptr);
    ASSERT_EQ(spriteinuse[4], 1);
    EXPECT_EQ(pixelsof(table[4]), (std::vector<std::uint8_t>{40, 41}));
}

TEST_F(Sprites, FileEndingInsideASpriteKeepsTheSurfaceForTheRest) {
    // Marks the surface where the loader draws a sprite before it takes the block from there, so
    // that pixels the file did not supply can be recognised.
    for (int x = 0; x < 8; ++x) screenbase[x] = static_cast<std::uint8_t>(200 + x);
    std::vector<std::uint8_t> bytes = spritefile({sprite(1, 1, 7), sprite(8, 1, 1)}, 2);
    // Leaves 5 of the 8 pixels: 1 to 5 come from the file, and the last three are the surface's
    // 205 to 207. The sprite still counts as in use.
    bytes.resize(bytes.size() - 3);
    load(bytes);
    EXPECT_EQ(spriteinuse[1], 1);
    ASSERT_EQ(spriteinuse[2], 1);
    EXPECT_EQ(pixelsof(table[2]), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 205, 206, 207}));
    // With no word left to read, the flag becomes 0xFFFF.
    for (int slot = 3; slot < 200; ++slot) EXPECT_EQ(spriteinuse[slot], 0xFFFF);
}

TEST_F(Sprites, FileEndingBetweenSlotsOrInsideAWord) {
    std::vector<std::uint8_t> bytes = spritefile({sprite(1, 1, 7)}, 1);
    std::size_t end = bytes.size();
    // The record is 7 bytes: in-use word, width, height and one pixel. Cutting 2 to 5 bytes
    // damages or removes the size words and the flag becomes 0. Cutting 6 leaves half of the
    // in-use word, which counts as no word at all, hence 0xFFFF.
    for (std::size_t cut : {end, end - 2, end - 3, end - 4, end - 5, end - 6}) {
        // An earlier cut may have left a sprite in slot 1, which the next load would overwrite
        // without freeing it.
        releasesprites(table);
        load(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        // A whole size word missing gives an impossible size: the slot is skipped.
        EXPECT_EQ(spriteinuse[1], cut >= end - 1 ? 1 : (cut >= end - 5 ? 0 : 0xFFFF)) << cut;
        EXPECT_EQ(spriteinuse[2], 0xFFFF);
    }
}

TEST_F(Sprites, FileEndingInsideThePaletteGivesZeros) {
    std::vector<std::uint8_t> bytes = spritefile({}, 0);
    // Keeps 100 palette bytes, that is 33 whole colours and one component of the next. The other
    // 668 must come out as zeros in both palette and DAC, not as the 99s from SetUp.
    bytes.resize(2 + 13 + 100);
    load(bytes);
    std::vector<std::uint8_t> expected(768, 0);
    for (int i = 0; i < 100; ++i) expected[i] = static_cast<std::uint8_t>((i / 3 + i % 3) % 64);
    EXPECT_EQ(std::vector<std::uint8_t>(palette.begin(), palette.end()), expected);
    std::uint8_t dac[768];
    getdacrange(0, 255, dac);
    EXPECT_EQ(std::vector<std::uint8_t>(dac, dac + 768), expected);
    EXPECT_EQ(spritecount, 199);
    EXPECT_EQ(spriteinuse[1], 0xFFFF);
}

// A sprite must be 1 to 320 wide and 1 to 200 high. A slot outside that gets flag 0 and no block,
// but its width times height bytes are still passed over: after 321 x 1 the next record begins 321
// bytes on, and slot 2 loads correctly.
TEST_F(Sprites, ImpossibleSizesAreSkippedAndTheirPixelsSteppedOver) {
    const std::pair<int, int> sizes[] = {{321, 1}, {1, 201}, {0, 5}, {5, 0}, {0, 0}, {0x8000, 1}};
    for (auto [w, h] : sizes) {
        releasesprites(table);
        load(spritefile({sprite(w, h, 3), sprite(2, 1, 9)}, 2));
        EXPECT_EQ(spriteinuse[1], 0) << w << "x" << h;
        EXPECT_EQ(table[1], nullptr);
        ASSERT_EQ(spriteinuse[2], 1) << w << "x" << h;
        EXPECT_EQ(pixelsof(table[2]), (std::vector<std::uint8_t>{9, 10}));
    }
    // A size whose pixels run past the end of the file.
    releasesprites(table);
    load(spritefile({sprite(1000, 1000, 0)}, 1));
    EXPECT_EQ(spriteinuse[1], 0);
    EXPECT_EQ(spriteinuse[2], 0xFFFF);
}

// Which entries are freed depends on the flags, not on the pointers. Flags of 1 are cleared
// afterwards, while other values, like the 2 of slot 2, and the slot count stay.
TEST_F(Sprites, ReleaseFreesEverySpriteAndNullsTheWalkedEntries) {
    std::uint64_t held = heapinuse();
    load(spritefile({sprite(5, 5, 1), emptyslot(2), sprite(10, 3, 1)}, 2));
    EXPECT_GT(heapinuse(), held);
    // Points at a local variable, not at a heap block, so handing it to the heap would be an
    // error.
    Block* dummy = reinterpret_cast<Block*>(&held);
    table[2] = dummy;  // an entry of an empty slot is nulled, not freed
    releasesprites(table);
    EXPECT_EQ(heapinuse(), held);
    for (int slot = 1; slot < 200; ++slot) {
        EXPECT_EQ(table[slot], nullptr);
        EXPECT_NE(spriteinuse[slot], 1);
    }
    EXPECT_EQ(spriteinuse[2], 2);
    EXPECT_EQ(spritecount, 199);
}

// The walk is bounded by spritecount, which is 0 until the first load, so even a table full of
// pointers that are not blocks stays untouched. It has to run in a fresh process, because earlier
// tests in this one may have loaded something.
TEST(SpritesAtStart, ReleaseBeforeAnyLoadDoesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh
    EXPECT_EXIT(
        {
            SpriteTable table;
            Block* marker = reinterpret_cast<Block*>(&table);
            table.fill(marker);
            releasesprites(table);
            bool untouched = spritecount == 0;
            for (Block* entry : table) untouched = untouched && entry == marker;
            std::exit(untouched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Sprites, SavedFileLoadsBackIdentically) {
    // All 199 records are written out, because the saved file contains every slot and is compared
    // byte for byte. The first and the last slot are used to cover both ends, and the count of 3
    // given below matches the sprites present.
    std::vector<SlotRecord> slots(199, emptyslot());
    slots[0] = sprite(3, 4, 1);
    slots[6] = sprite(320, 200, 7);
    slots[198] = sprite(1, 1, 0);
    std::vector<std::uint8_t> original = spritefile(slots, 3);
    original[0] = original[1] = 0;  // the leading word savespritefile writes
    load(original);
    ASSERT_TRUE(savespritefile(dir.file("copy.spr").c_str(), palette, table));
    EXPECT_EQ(readbytes(dir.file("copy.spr")), original);

    Palette firstpalette = palette;
    SpriteTable first = table;
    // A second table, so that the blocks of both loads exist side by side and can be compared.
    SpriteTable second{};
    palette.fill(0);
    loadspritefile(palette, dir.file("copy.spr").c_str(), second);
    EXPECT_EQ(palette, firstpalette);
    for (int slot = 1; slot < 200; ++slot) {
        ASSERT_EQ(first[slot] != nullptr, second[slot] != nullptr) << slot;
        if (first[slot]) {
            EXPECT_EQ(std::memcmp(first[slot], second[slot], 4 + pixelsof(first[slot]).size()), 0);
        }
    }
    releasesprites(second);
    // Releasing the second table has cleared the flags that both tables share, so releasesprites
    // would skip these blocks and they are freed one by one. The table is then emptied, as it
    // still holds the same pointers.
    for (int slot = 1; slot < 200; ++slot)
        if (first[slot]) releaseblock(first[slot]);
    table.fill(nullptr);
}

// A failed save returns false and leaves its reason in saveerror, for sprite files and screens
// alike. A null name is an ordinary failure too, and the save that succeeds at the end clears both
// code and text.
TEST_F(Sprites, SaveFailsCleanlyWhereItCannotWriteAndSaysWhy) {
    EXPECT_FALSE(savespritefile(dir.file("missing/dir/x.spr").c_str(), palette, table));
    EXPECT_EQ(saveerrorcode(), SAVE_NOT_WRITTEN);
    EXPECT_STREQ(saveerror(), "cannot be written: no such directory");
    EXPECT_FALSE(savescreen(dir.file("missing/dir/x.png").c_str()));
    EXPECT_EQ(saveerrorcode(), SAVE_NOT_WRITTEN);
    EXPECT_FALSE(savespritefile(nullptr, palette, table));
    EXPECT_STREQ(saveerror(), "cannot be written: no file name");
    EXPECT_TRUE(savespritefile(dir.file("x.spr").c_str(), palette, table));
    EXPECT_EQ(saveerrorcode(), SAVE_OK);
    EXPECT_STREQ(saveerror(), "");
}

TEST_F(Sprites, SavedScreenIsAnIndexedPngInTheDacColours) {
    std::uint8_t dac[768];
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>(i % 64);
    setdacrange(0, 255, dac);
    // The i / 320 term keeps rows apart. Without it each row would start 320 * 13 = 4160, or 64
    // modulo 256, further on and every fifth row would repeat the first; with it the step is 65
    // and no two of the 200 rows are alike.
    for (int i = 0; i < SCREEN_BYTES; ++i) screenbase[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
    ASSERT_TRUE(savescreen(dir.file("screen.png").c_str()));
    std::vector<std::uint8_t> png = readbytes(dir.file("screen.png"));
    // The 8-byte signature and the 25-byte header chunk make 33. Depth and colour type follow the
    // width and height in that chunk, at bytes 24 and 25.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 3);  // colour type: palette

    png_image image;
    // libpng's simplified interface requires a zeroed structure with the version set before
    // reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Asks for plain RGB, so libpng resolves the palette and the comparison covers indices and
    // colours together.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    // Rounds a 6-bit component to 8 bits: 63 gives 255, and 1 gives 286 / 63 = 4.
    auto scale = [](int v) { return (v * 255 + 31) / 63; };
    // Mismatches are counted, so that a broken image gives one failure and not up to 192000.
    int wrong = 0;
    for (int i = 0; i < SCREEN_BYTES; ++i)
        for (int k = 0; k < 3; ++k) wrong += rgb[i * 3 + k] != scale(dac[screenbase[i] * 3 + k]);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
