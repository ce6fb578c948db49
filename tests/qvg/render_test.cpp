// qvg's pictures from bytes in memory: every kind against a golden PNG, the
// kind detection, and refusals.
#include <gtest/gtest.h>

#include <cstdlib>

#include "formats/indexedpng.h"
#include "qvg/render/render.h"
#include "tests/qvg/fixtures.h"
#include "tests/support/cli.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/text.h"

namespace {

// QVG_GOLDEN_DIR has to be defined as a string when this is compiled. The name is also the label
// that failures print, so renaming a case means renaming its PNG.
std::string goldenpath(const std::string& name) { return std::string(QVG_GOLDEN_DIR) + "/" + name + ".png"; }

// The width is passed a second time as the row stride, because the picture's rows are packed
// without padding. A failed encode is recorded but doesn't stop the caller, which then gets
// whatever bytes there are.
Bytes pngof(const Picture& picture) {
    Bytes png;
    EXPECT_TRUE(encodeindexedpng(picture.pixels.data(), picture.width, picture.height, picture.width,
                                 picture.palette.data(), png));
    return png;
}

// The picture equals the golden PNG's indices and colours. QVG_UPDATE_GOLDEN=1
// writes the golden files instead (then look at them before committing).
void expectgolden(const Picture& picture, const std::string& name) {
    const Bytes png = pngof(picture);
    // Only the variable's presence counts, so setting it to 0 also rewrites the file. The
    // comparison below then reads back what was just written.
    if (std::getenv("QVG_UPDATE_GOLDEN")) writebytes(goldenpath(name), png);
    // Both sides are decoded before comparing, so a different compression of the same picture
    // still passes; only size, colours and indices matter.
    DecodedPng want, got;
    // ASSERT returns from this function only, so after a missing or unreadable golden file the
    // calling test goes on to its next case.
    ASSERT_TRUE(decodepng(readbytes(goldenpath(name)), want)) << name;
    ASSERT_TRUE(decodepng(png, got)) << name;
    EXPECT_EQ(got.width, want.width) << name;
    EXPECT_EQ(got.height, want.height) << name;
    EXPECT_EQ(got.colours, want.colours) << name;
    EXPECT_TRUE(got.pixels == want.pixels) << name;
}

// The request only points into the given bytes, so they must stay alive and unresized until
// rendering or describing is done. Callers therefore keep them in a named variable.
RenderRequest requestfor(const Bytes& bytes, FileKind kind = FileKind::unknown) {
    RenderRequest request;
    request.bytes = bytes.data();
    request.length = bytes.size();
    request.kind = kind;
    return request;
}

TEST(QvgRender, EveryKindMatchesItsGoldenPicture) {
    const Bytes palette = fixturepalette();
    // The block is drawn twice, with the fixture palette and without one, and the cel at scales 1
    // and 3, so the optional request fields are covered as well as the kinds.
    const struct {
        const char* golden;
        Bytes bytes;
        bool withpalette;
        int scale;
    } cases[] = {
        {"sprites", fixturesprites(), false, 1}, {"font", fixturefont(), false, 1},
        {"block", fixtureblock(), true, 1},      {"block-default", fixtureblock(), false, 1},
        {"palette", palette, false, 1},          {"cel", fixturecel(), false, 1},
        {"cel-scale3", fixturecel(), false, 3},
    };
    for (const auto& c : cases) {
        RenderRequest request = requestfor(c.bytes);
        if (c.withpalette) request.palette = palette.data(), request.palettelength = palette.size();
        request.scale = c.scale;
        Picture picture;
        std::string error;
        ASSERT_TRUE(renderpicture(request, picture, error)) << c.golden << ": " << error;
        expectgolden(picture, c.golden);
    }
}

TEST(QvgRender, DrawingLeavesTheToolkitsStateAsItWas) {
    // Sets the toolkit's globals to recognisable values, renders and describes, then checks that
    // they came back. The values must be set before the first render.
    graphicsmode();
    std::uint8_t dac[768], after[768];
    for (int i = 0; i < 768; ++i) dac[i] = static_cast<std::uint8_t>(i % 61);
    setdacrange(0, 255, dac);
    // Slot 5 is one the sprite fixture doesn't fill; it uses 1, 7 and 199. Afterwards slot 5 must
    // still be taken and slot 1 free, which shows that the fixture's sprites were not left behind.
    spriteinuse[5] = 1;
    // A count that disagrees with the slots in use, so a value recounted from the slots instead of
    // restored would be noticed.
    spritecount = 42;
    setclip(10, 20, 30, 40);
    textforecolor(9);
    // The check on the whole screen below relies on this fill ignoring the small clip rectangle
    // set above.
    clearscreen(3);
    const Bytes sprites = fixturesprites();
    const Bytes font = fixturefont();
    Picture picture;
    std::string error;
    ASSERT_TRUE(renderpicture(requestfor(sprites), picture, error));
    ASSERT_TRUE(renderpicture(requestfor(font), picture, error));
    EXPECT_FALSE(describefile(sprites.data(), sprites.size(), FileKind::sprites, "x").empty());
    getdacrange(0, 255, after);
    EXPECT_TRUE(std::equal(dac, dac + 768, after));
    EXPECT_EQ(spriteinuse[5], 1);
    EXPECT_EQ(spriteinuse[1], 0);
    EXPECT_EQ(spritecount, 42);
    EXPECT_EQ(clipleft, 10);
    EXPECT_EQ(clipbottom, 40);
    EXPECT_EQ(textfore, 9);
    EXPECT_TRUE(std::all_of(screenbase, screenbase + SCREEN_BYTES, [](std::uint8_t p) { return p == 3; }));
    textmode();
}

TEST(QvgRender, BlockAndCelPixelsAreTheFilesOwn) {
    const Bytes block = fixtureblock();
    Picture picture;
    std::string error;
    ASSERT_TRUE(renderpicture(requestfor(block), picture, error));
    ASSERT_EQ(picture.width, 11);
    ASSERT_EQ(picture.height, 7);
    // A block has a 4-byte header and then one byte per pixel, 11 x 7 = 77 here, so the picture
    // must equal the file from offset 4.
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), block.begin() + 4));

    const Bytes cel = fixturecel();
    // The picture still holds the block, so this also needs rendering to replace old contents
    // rather than add to them.
    ASSERT_TRUE(renderpicture(requestfor(cel), picture, error));
    EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.end(), cel.begin() + 800));
    // The cel's palette starts at offset 32 and takes 768 bytes, ending at 800 where the pixels
    // start. It is compared unscaled, so the picture keeps the file's own colour values.
    EXPECT_TRUE(std::equal(picture.palette.begin(), picture.palette.end(), cel.begin() + 32));
}

TEST(QvgRender, KindsAreFoundFromTheBytes) {
    const Bytes block = fixtureblock();
    // Detection needs the length to agree with the header: 4 + 11 x 7 = 81 bytes is a block, 80 is
    // not.
    Bytes truncatedblock(block.begin(), block.end() - 1);
    Bytes upper = fixturesprites();
    // Only bytes 2 to 14, the letters of the sprite magic, are changed; the two bytes before them
    // stay as they are.
    for (std::size_t i = 2; i < 15; ++i) upper[i] = static_cast<std::uint8_t>(std::toupper(upper[i]));
    Bytes hotpalette = fixturepalette();
    // One value past the 6-bit limit of 63, here the blue of colour 1, is enough to stop 768 bytes
    // from counting as a palette.
    hotpalette[5] = 64;
    Bytes celnomagic = fixturecel();
    celnomagic[0] = celnomagic[1] = 0;
    const struct {
        const char* what;
        Bytes bytes;
        FileKind kind;
    } cases[] = {
        {"sprites", fixturesprites(), FileKind::sprites},
        {"sprite magic in capitals", upper, FileKind::sprites},
        {"font", fixturefont(), FileKind::font},
        {"block", block, FileKind::block},
        {"block one byte short", truncatedblock, FileKind::unknown},
        {"palette", fixturepalette(), FileKind::palette},
        {"768 bytes with a value above 63", hotpalette, FileKind::unknown},
        {"cel", fixturecel(), FileKind::cel},
        {"cel by its layout alone", celnomagic, FileKind::cel},
        {"library", fixturelibrary({{"A.BLK", block}, {"B.PAL", fixturepalette()}}, "secret"), FileKind::library},
        {"empty library", fixturelibrary({}, ""), FileKind::library},
        {"nothing", {}, FileKind::unknown},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, FileKind::unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kindname(detectkind(c.bytes.data(), c.bytes.size())), std::string(kindname(c.kind))) << c.what;
}

TEST(QvgRender, ForcedKindsAndRefusals) {
    // Any bytes forced to a kind draw or give a reason; none gives a picture and an error both.
    const Bytes library = fixturelibrary({{"A.BLK", fixtureblock()}}, "");
    const Bytes text{'h', 'i'};
    // Block sizes come from two little-endian 16-bit words. The text gives 0x68 + 0x69 x 256 =
    // 26984 for the width and has no bytes left for a height, so there is nothing to draw. The
    // library read as a block has a size but too few pixels, which still draws.
    const struct {
        const char* what;
        Bytes bytes;
        FileKind kind;
        int scale;
        bool drawn;
    } cases[] = {
        {"a library", library, FileKind::unknown, 1, false},
        {"unknown bytes", text, FileKind::unknown, 1, false},
        {"text as sprites", text, FileKind::sprites, 1, false},
        {"text as a font: 128 empty glyphs", text, FileKind::font, 1, true},
        {"text as a palette", text, FileKind::palette, 1, true},
        {"text as a block of 26984 x 0", text, FileKind::block, 1, false},
        {"scale 0", fixtureblock(), FileKind::unknown, 0, false},
        {"scale 17", fixtureblock(), FileKind::unknown, 17, false},
        {"the library forced to a block: 1 x 15407, short", library, FileKind::block, 1, true},
    };
    for (const auto& c : cases) {
        RenderRequest request = requestfor(c.bytes, c.kind);
        request.scale = c.scale;
        // Picture and error are new for each case, so the emptiness checks can't be met or broken
        // by an earlier one.
        Picture picture;
        std::string error;
        EXPECT_EQ(renderpicture(request, picture, error), c.drawn) << c.what << ": " << error;
        EXPECT_EQ(error.empty(), c.drawn) << c.what;
        EXPECT_EQ(picture.pixels.empty(), !c.drawn) << c.what;
    }
}

TEST(QvgRender, LibraryMembersAreFoundInMemory) {
    const Bytes block = fixtureblock();
    const Bytes palette = fixturepalette();
    // Names are given in mixed case but stored in capitals. The third member repeats the first
    // name with only two bytes, so its size tells which of the two a lookup returned.
    const Bytes library = fixturelibrary({{"hero.blk", block}, {"HERO.PAL", palette}, {"hero.blk", {1, 2}}}, "Open");
    LibraryContents contents = readlibrary(library.data(), library.size());
    ASSERT_EQ(contents.members.size(), 3u);
    EXPECT_EQ(contents.members[0].name, "HERO.BLK");
    EXPECT_EQ(contents.members[1].size, 768u);
    EXPECT_EQ(contents.walkend, library.size());

    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    // Both the member name and the password differ in case from what was stored, and both must
    // still match.
    EXPECT_EQ(findmemberinmemory(library.data(), library.size(), "Hero.Blk", "open", data, size), MemberCheck::found);
    // The size is tested first, so a shorter member isn't read past its end.
    EXPECT_TRUE(size == block.size() && std::equal(block.begin(), block.end(), data));  // the first of equal names
    EXPECT_EQ(findmemberinmemory(library.data(), library.size(), "hero.blk", "shut", data, size),
              MemberCheck::password);
    // An empty password doesn't open a protected library; it is refused like a wrong one.
    EXPECT_EQ(findmemberinmemory(library.data(), library.size(), "hero.blk", "", data, size), MemberCheck::password);
    EXPECT_EQ(findmemberinmemory(library.data(), library.size(), "villain", "open", data, size), MemberCheck::missing);
    // A directory in front of the name isn't stripped, so this is a missing member.
    EXPECT_EQ(findmemberinmemory(library.data(), library.size(), "x/hero.blk", "open", data, size), MemberCheck::missing);
    EXPECT_EQ(palettename("HERO.BLK"), "HERO.PAL");
    // Only a dot after the last slash starts an extension; the one in the directory name stays and
    // .PAL is appended.
    EXPECT_EQ(palettename("dir.v2/hero"), "dir.v2/hero.PAL");

    // The first 21 + 19 = 40 bytes come before the first member's data, so the cut keeps 10 of its
    // 81 bytes. The lookup reports the shortage and still sets the size to what is there.
    Bytes cut(library.begin(), library.begin() + 21 + 19 + 10);
    EXPECT_EQ(findmemberinmemory(cut.data(), cut.size(), "hero.blk", "open", data, size), MemberCheck::cutshort);
    EXPECT_EQ(size, 10u);
}

TEST(QvgRender, InfoListsLibraryMembersAndDamage) {
    const Bytes library = fixturelibrary({{"A.BLK", fixtureblock()}, {"B.PAL", fixturepalette()}}, "");
    std::vector<std::string> lines = describefile(library.data(), library.size(), FileKind::unknown, "game.lib");
    const std::vector<std::string> listing = {
        "Searching game.lib",
        "Filename : A.BLK            Status :   0      Size : 81",
        "Filename : B.PAL            Status :   0      Size : 768",
        "-------------------------------------------------------------",
        "Total Files : 2         Size of game.lib : " + std::to_string(library.size()),
    };
    // Guards the iterators below. The line before the listing isn't compared, and further lines
    // may follow.
    ASSERT_GE(lines.size(), 1 + listing.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 1 + listing.size()), listing);

    // The last member's data ends the file, so dropping 5 bytes leaves 768 - 5 = 763 of them.
    Bytes cut(library.begin(), library.end() - 5);
    lines = describefile(cut.data(), cut.size(), FileKind::library, "game.lib");
    EXPECT_EQ(lines.back(), "damaged: member B.PAL is cut short, 763 of 768 bytes are there");

    // A palette lists every entry, in 6 bits and as the 8-bit colour it shows.
    Bytes palette(768);
    palette[15 * 3] = palette[15 * 3 + 1] = palette[15 * 3 + 2] = 63;
    palette[200 * 3] = 1;
    lines = describefile(palette.data(), palette.size(), FileKind::unknown, "x");
    // One heading and 256 colours, so colour n is on line n + 1. Widening to 8 bits must take 63
    // to FF and 1 to 04; a plain shift by two would give FC for 63.
    ASSERT_EQ(lines.size(), 257u);
    EXPECT_EQ(lines[0], "palette: 256 colours of red, green and blue, 0 to 63");
    EXPECT_EQ(lines[1], "colour 0: 0 0 0 #000000");
    EXPECT_EQ(lines[16], "colour 15: 63 63 63 #FFFFFF");
    EXPECT_EQ(lines[201], "colour 200: 1 0 0 #040000");

    Bytes block = fixtureblock();
    block.resize(block.size() - 3);
    // The kind is forced because a block with missing pixels isn't recognised from its bytes. Here
    // 78 - 4 = 74 of 77 pixels remain.
    lines = describefile(block.data(), block.size(), FileKind::block, "x");
    EXPECT_EQ(lines, (std::vector<std::string>{"block: 11 x 7 pixels",
                                               "damaged: 3 of 77 pixels missing (shown as colour 0)"}));

    const Bytes sprites = fixturesprites();
    lines = describefile(sprites.data(), sprites.size(), FileKind::unknown, "x");
    EXPECT_EQ(lines, (std::vector<std::string>{"sprite file: 3 slots in use", "slot 1: 5 x 4", "slot 7: 12 x 9",
                                               "slot 199: 3 x 14"}));
    const Bytes font = fixturefont();
    lines = describefile(font.data(), font.size(), FileKind::unknown, "x");
    EXPECT_EQ(lines[0], "font: " + std::to_string(font.size()) + " bytes");
    // Codes with the same glyph size share a line, and neighbouring ones are joined into ranges.
    // The gaps at 1, 65, 103 and 126 are codes whose size isn't 0 x 0.
    EXPECT_EQ(lines[1], "glyphs 0 x 0: codes 0, 2-64, 66-102, 104-125, 127");
    // A font file ends at 65,535 bytes, where its 16-bit offsets end.
    for (std::size_t size : {std::size_t{65535}, std::size_t{65536}}) {
        Bytes padded = font;
        padded.resize(size, 0);
        lines = describefile(padded.data(), padded.size(), FileKind::unknown, "x");
        // Tests both sides of the limit: the damage line must be last at 65,536 bytes and must not
        // be at 65,535.
        EXPECT_EQ(lines.back() == "damaged: more than 65,535 bytes", size > 65535) << size;
        EXPECT_EQ(lines[0], "font: " + std::to_string(size) + " bytes");
    }
}

}  // namespace

#include "qvg/render/viewport.h"

namespace {

TEST(QvgViewport, SmallPicturesAreCentredLargeOnesPanWithinTheirEdges) {
    std::vector<std::uint8_t> screen(SCREEN_BYTES);
    Picture small;
    small.width = 10, small.height = 4;
    small.pixels.assign(40, 7);
    Viewport view;
    // A picture smaller than the screen has nowhere to pan, so the move leaves the view at the
    // origin.
    moveviewport(small, view, ViewMove::pagedown);
    EXPECT_EQ(view.x + view.y, 0);
    drawviewport(small, view, screen.data());
    EXPECT_EQ(std::count(screen.begin(), screen.end(), 7), 40);
    EXPECT_EQ(screen[98 * SCREEN_WIDTH + 155], 7);  // the top-left pixel at ((320-10)/2, (200-4)/2)
    EXPECT_EQ(screen[98 * SCREEN_WIDTH + 154], 0);

    Picture large;
    large.width = 700, large.height = 450;
    large.pixels.resize(700 * 450);
    // Neighbouring pixels differ both across and down, so a view that is off by one shows up in
    // the corner checks.
    for (int y = 0; y < 450; ++y)
        for (int x = 0; x < 700; ++x) large.pixels[y * 700 + x] = static_cast<std::uint8_t>((x + 3 * y) % 256);
    // The moves run in order and each starts where the last one ended. Arrows step 16 pixels and
    // pages a full screen, 320 across or 200 down. The second page right would reach 336 + 320 =
    // 656 and stops at 700 - 320 = 380; the second page down stops at 450 - 200 = 250.
    const struct {
        ViewMove move;
        int x, y;
    } moves[] = {{ViewMove::left, 0, 0},          {ViewMove::right, 16, 0},       {ViewMove::down, 16, 16},
                 {ViewMove::pageright, 336, 16},  {ViewMove::pageright, 380, 16}, {ViewMove::pagedown, 380, 216},
                 {ViewMove::pagedown, 380, 250}, {ViewMove::home, 0, 0},         {ViewMove::end, 380, 250}};
    for (const auto& m : moves) {
        moveviewport(large, view, m.move);  // never past the right and bottom edges (380, 250)
        EXPECT_EQ(view.x, m.x);
        EXPECT_EQ(view.y, m.y);
    }
    drawviewport(large, view, screen.data());
    // The view is at (380, 250) after the last move, so the screen's corners show (380 + 750) %
    // 256 = 106 and, from the picture's last pixel, (699 + 1347) % 256 = 254.
    EXPECT_EQ(screen[0], large.pixels[250 * 700 + 380]);
    EXPECT_EQ(screen[199 * SCREEN_WIDTH + 319], large.pixels[449 * 700 + 699]);
}

}  // namespace
