// The sprite loader reading its sprite file out of a library member.
#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "formats/spritefile.h"
#include "tests/toolkit/libraryfixture.h"
#include "qvg/toolkit/blocks.h"

using namespace qvg::formats;

namespace {

// One sprite to be written by spritefile below, all its pixels in a single colour, so that a pixel
// seen in a loaded block tells which sprite it came from.
struct Sprite {
    int width, height;
    std::uint8_t colour;
};

// A sprite file holding these sprites in slots 1, 2, ... and nothing after them.
std::string spritefile(const std::vector<Sprite>& sprites) {
    std::string bytes(2, '\0');
    bytes += SPRITE_MAGIC;
    // 256 colours of three components each, kept within the DAC's 0 to 63. The last byte is 767 %
    // 64 = 63.
    for (int i = 0; i < 768; ++i) bytes += static_cast<char>(i % 64);
    // Low byte first: a width of 320 is 0x0140 and is written as 0x40, 0x01.
    auto word = [&](int value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>(value >> 8);
    };
    word(static_cast<int>(sprites.size()));
    for (const Sprite& s : sprites) {
        // An in-use word of 1 is what makes the loader read a size and pixels after it.
        word(1);
        word(s.width);
        word(s.height);
        bytes.append(static_cast<std::size_t>(s.width * s.height), static_cast<char>(s.colour));
    }
    return bytes;
}

class SpritesFromLibrary : public LibraryReader {
protected:
    void TearDown() override {
        releasesprites(table);
        LibraryReader::TearDown();
    }
    Palette palette{};
    SpriteTable table{};
};

}  // namespace

// The member lies between two others, so the loader has to start at its offset and stop at its
// end. Slot 3 would be in use if it had read on into NEXT.SPR.
TEST_F(SpritesFromLibrary, LoadsTheMemberNotTheLooseFile) {
    std::string sprites = spritefile({{3, 2, 7}, {1, 1, 9}});
    writetext(dir.file("TITLE.SPR"), spritefile({{8, 8, 3}}));  // a loose file of the same name is not read
    use(librarybytes(42, "PW", {{"A.TXT", "hello"}, {"TITLE.SPR", sprites}, {"NEXT.SPR", spritefile({{5, 5, 1}})}}), "pw");
    EXPECT_EQ(loadspritefile(palette, "title.spr", table), 1);
    EXPECT_EQ(libstream, NOFILE);
    ASSERT_EQ(spriteinuse[1], 1);
    ASSERT_EQ(spriteinuse[2], 1);
    EXPECT_NE(spriteinuse[3], 1);
    EXPECT_EQ(blockwidth(table[1]), 3);
    EXPECT_EQ(blockheight(table[1]), 2);
    // A block is two size words, 4 bytes, and then its pixels; 4 + 5 is the last of the 3 x 2
    // pixels.
    EXPECT_EQ(table[1][4 + 5], 7);
    EXPECT_EQ(table[2][4], 9);
    EXPECT_EQ(palette[767], 767 % 64);
}

TEST_F(SpritesFromLibrary, AMemberCutShortEndsAtItsRecordedSize) {
    // The recorded size ends inside the first sprite's pixels; the bytes that
    // follow (the rest of it and a second sprite) must not be read.
    std::string sprites = spritefile({{4, 4, 7}, {2, 2, 9}});
    auto bytes = librarybytes(42, "", {{"CUT.SPR", sprites}});
    // Leading word, magic, palette, count word, the first sprite's three words and 10 of its 16
    // pixels: 801 bytes.
    std::uint32_t cut = 2 + 13 + 768 + 2 + 6 + 10;
    // Only the size in the entry changes. The file still holds colour 7 at pixel 10, so a loader
    // that ignored the recorded size would put a 7 there and then fill slot 2.
    putle32(bytes.data() + 21 + 15, cut);
    use(bytes);
    loadspritefile(palette, "CUT.SPR", table);
    ASSERT_EQ(spriteinuse[1], 1);
    EXPECT_EQ(table[1][4 + 9], 7);
    EXPECT_NE(table[1][4 + 10], 7);
    EXPECT_NE(spriteinuse[2], 1);
}

TEST_F(SpritesFromLibrary, AMissingMemberEndsTheProgram) {
    writetext(dir.file("TITLE.SPR"), spritefile({{8, 8, 3}}));
    use(librarybytes(42, "", {{"A.TXT", "hello"}}));
    // Run in a child because the load exits. The loose TITLE.SPR in the directory is no fallback
    // for the missing member.
    RunResult run = inchild([&] { loadspritefile(palette, "TITLE.SPR", table); });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "File not found in library: TITLE.SPR");
}

TEST_F(SpritesFromLibrary, LoadsAMemberTheManagerAdded) {
    std::string sprites = spritefile({{3, 2, 7}, {1, 1, 9}, {320, 200, 5}});
    writetext(dir.file("HERO.SPR"), sprites);
    writetext(dir.file("A.TXT"), "hello");
    // The refused duplicate does not stop the run: the password after it is still set, or the load
    // with KEY below would fail.
    ASSERT_EQ(hoard(dir, {"GAME.LIB", "+A.TXT", "+HERO.SPR", "+A.TXT", "+$key"}).status, 3);  // A.TXT is there already

    // What the loose file loads, for comparison.
    Palette loosepalette{};
    SpriteTable loose{};
    // Has to come before setlibfile, since with a library set the name would be looked up in
    // there.
    loadspritefile(loosepalette, dir.file("HERO.SPR").c_str(), loose);
    // The flags are global and the next load overwrites them, so they are copied, and so are the
    // blocks, each with its 4 size bytes.
    std::vector<std::uint16_t> looseflags(spriteinuse, spriteinuse + SPRITE_SLOTS);
    std::vector<std::vector<std::uint8_t>> looseblocks;
    for (int slot = 1; slot <= 3; ++slot)
        looseblocks.emplace_back(loose[slot], loose[slot] + 4 + std::size_t{blockwidth(loose[slot])} * blockheight(loose[slot]));
    // Released while the flags still describe this table, because releasesprites goes by them.
    releasesprites(loose);

    setlibfile(dir.file("GAME.LIB").c_str());
    setlibpassword("KEY");
    loadspritefile(palette, "hero.spr", table);
    EXPECT_EQ(palette, loosepalette);
    EXPECT_EQ(std::vector<std::uint16_t>(spriteinuse, spriteinuse + SPRITE_SLOTS), looseflags);
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_EQ(spriteinuse[slot], 1);
        const std::vector<std::uint8_t>& want = looseblocks[slot - 1];
        EXPECT_EQ(std::vector<std::uint8_t>(table[slot], table[slot] + want.size()), want);
    }
}
