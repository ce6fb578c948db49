// Loading what the art pipeline packs: block files, palette files and sounds,
// loose or out of the library, in both failure modes.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "tests/sound/soundbytes.h"
#include "tests/toolkit/libraryfixture.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/sound.h"

namespace {

// Four bytes of size, width then height, each 16 bits with the low byte first, and then the
// pixels: a width of 321 is stored as 41 01 in hex. The pixel count is separate from the size so
// that a test can make a file too short or too long for what its header says.
std::string blockfile(int width, int height, std::size_t pixels) {
    std::string bytes{static_cast<char>(width), static_cast<char>(width >> 8), static_cast<char>(height),
                      static_cast<char>(height >> 8)};
    for (std::size_t i = 0; i < pixels; ++i) bytes += static_cast<char>(i * 7 + 1);
    return bytes;
}

// The values run from 0 to top and start again. With the default of 63 the loader accepts them; a
// top of 64 puts a value out of range at byte 64, which is what HOT.PAL is for.
std::string palettefile(std::size_t length, int top = 63) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i % (top + 1));
    return bytes;
}

// An 8-bit sound with one byte a sample; the wrapping adds 44 bytes, so 1000 samples make a file
// of 1044.
std::string soundfile(std::uint32_t samples) {
    Bytes data(samples);
    for (std::uint32_t i = 0; i < samples; ++i) data[i] = static_cast<std::uint8_t>(i * 3);
    Bytes file = wave({wavefmt(1, 22050, 8), wavechunk("data", data)});
    return std::string(file.begin(), file.end());
}

enum Kind { block, palette, sample };

// One load in a child process: what it printed and its exit status, then a
// line "LOADED CODE REASON" when it returned.
RunResult load(Kind kind, const char* name, int mode) {
    // In LOAD_EXITS mode a failed load can end the process, so it has to happen in a child for the
    // test to see the message and the status. The child works with the library the test has set
    // before the call.
    return inchild([&] {
        setloadfailure(mode);
        bool loaded = false;
        if (kind == block) {
            Block* b = loadblock(name);
            loaded = b != nullptr;
            releaseblock(b);
        } else if (kind == palette) {
            Palette colours{};
            loaded = loadpalette(name, colours) == 1;
        } else {
            Sample s{};
            loaded = loadsample(name, &s);
            releasesample(&s);
        }
        // Reached only when the load returns. With LOAD_EXITS, output without this line shows that
        // the loader ended the program itself.
        std::printf("%d %d %s", loaded ? 1 : 0, loaderrorcode(), loaderror());
    });
}

}  // namespace

TEST_F(LibraryReader, LoadsFromFilesAndMembersGiveOneCodeForEachReason) {
    const std::string lib = dir.file("ART.LIB");
    // WIDE.BLK is one pixel wider than 320 though its length is right, and LONG.BLK has one byte
    // more than its 2 x 2 pixels need. Both are refused for what they hold, not for being cut.
    auto library = librarybytes(41, "", {{"BG.BLK", blockfile(3, 2, 6)},
                                         {"WIDE.BLK", blockfile(321, 1, 321)},
                                         {"LONG.BLK", blockfile(2, 2, 5)},
                                         {"ART.PAL", palettefile(768)},
                                         {"HOT.PAL", palettefile(768, 64)},
                                         {"HIT.WAV", soundfile(90000)},
                                         {"NOISE.WAV", "RIFF...."}});
    writebytes(lib, library);
    auto cut = librarybytes(41, "", {{"CUT.BLK", blockfile(3, 2, 6)}, {"PAST.PAL", palettefile(768)}});
    // The last 7 bytes kept are the four size bytes and three of the six pixels of CUT.BLK, which
    // is why the messages below speak of 7 of 10 bytes.
    cut.resize(21 + 19 + 7);  // CUT.BLK loses its last three pixels, PAST.PAL all of itself
    writebytes(dir.file("CUT.LIB"), cut);
    auto cutsound = librarybytes(41, "", {{"HIT.WAV", soundfile(1000)}});
    // Takes ten bytes off the end of the only member, leaving the 1034 of 1044 bytes that the
    // message names.
    cutsound.resize(cutsound.size() - 10);
    writebytes(dir.file("CUTSOUND.LIB"), cutsound);
    // No password is set in this test, so loading BG.BLK from here fails as an incorrect password.
    // A name the library does not have is still reported as not found.
    auto locked = librarybytes(41, "KEY", {{"BG.BLK", blockfile(3, 2, 6)}});
    writebytes(dir.file("LOCKED.LIB"), locked);
    writebytes(dir.file("bg.blk"), tobytes(blockfile(3, 2, 6)));
    writebytes(dir.file("short.blk"), tobytes(blockfile(3, 2, 5)));
    // A width of 0 is no block, even though the length agrees with the header.
    writebytes(dir.file("zero.blk"), tobytes(blockfile(0, 2, 0)));
    // Also loaded as a block below: its first bytes 0, 1, 2, 3 then read as 256 x 770, which is
    // refused as not a block instead of as cut short.
    writebytes(dir.file("art.pal"), tobytes(palettefile(768)));
    // A palette is 768 bytes: 700 are cut short and 769 are not a palette. The ten bytes of
    // bg.blk, loaded as a palette, therefore count as cut short too.
    writebytes(dir.file("short.pal"), tobytes(palettefile(700)));
    writebytes(dir.file("long.pal"), tobytes(palettefile(769)));
    writebytes(dir.file("hit.wav"), tobytes(soundfile(70000)));

    // Each row is loaded once in each mode. Trouble with a loose file or with a member's contents
    // returns in both; a missing library, a missing member or a wrong password ends the program
    // with status 1 in LOAD_EXITS mode. An empty exits says that both modes print the same line.
    struct Case {
        Kind kind;
        const char* library;  // null: loose files
        const char* name;
        int status;           // in LOAD_EXITS mode
        std::string exits;    // what LOAD_EXITS prints; "" when it returns as LOAD_RETURNS does
        int code;             // in LOAD_RETURNS mode
        std::string reason;
    } cases[] = {
        {block, nullptr, "bg.blk", 0, "", LOAD_OK, ""},
        {block, nullptr, "absent.blk", 0, "", LOAD_NO_FILE, "Cannot open block file: " + dir.file("absent.blk")},
        {block, nullptr, "short.blk", 0, "", LOAD_CUT_SHORT, "The block file is cut short: " + dir.file("short.blk")},
        {block, nullptr, "zero.blk", 0, "", LOAD_NOT_BLOCK, "Not a block file: " + dir.file("zero.blk")},
        {block, nullptr, "art.pal", 0, "", LOAD_NOT_BLOCK, "Not a block file: " + dir.file("art.pal")},
        {block, "ART.LIB", "bg.blk", 0, "", LOAD_OK, ""},
        {block, "ART.LIB", "WIDE.BLK", 0, "", LOAD_NOT_BLOCK, "Not a block file: WIDE.BLK"},
        {block, "ART.LIB", "LONG.BLK", 0, "", LOAD_NOT_BLOCK, "Not a block file: LONG.BLK"},
        {block, "ART.LIB", "FG.BLK", 1, "File not found in library: FG.BLK", LOAD_NO_MEMBER,
         "File not found in library: FG.BLK"},
        {block, "LOCKED.LIB", "BG.BLK", 1, "Incorrect password", LOAD_BAD_PASSWORD, "Incorrect password"},
        {block, "ABSENT.LIB", "BG.BLK", 1, "\nCannot find library file: " + dir.file("ABSENT.LIB") + "\n",
         LOAD_NO_LIBRARY, "Cannot find library file: " + dir.file("ABSENT.LIB")},
        // A load that ends the program reads what there is; one that returns refuses it at once.
        {block, "CUT.LIB", "CUT.BLK", 0, "0 4 The block file is cut short: CUT.BLK", LOAD_CUT_SHORT,
         "Library file is damaged: member CUT.BLK is cut short, 7 of 10 bytes are there."},
        // A member that may lie past the cut is damage too, not a missing member.
        {palette, "CUT.LIB", "PAST.PAL", 1, "Library file is damaged: member CUT.BLK is cut short, 7 of 10 bytes are there.",
         LOAD_CUT_SHORT, "Library file is damaged: member CUT.BLK is cut short, 7 of 10 bytes are there."},
        {palette, nullptr, "art.pal", 0, "", LOAD_OK, ""},
        {palette, nullptr, "absent.pal", 0, "", LOAD_NO_FILE, "Cannot open palette file: " + dir.file("absent.pal")},
        {palette, nullptr, "short.pal", 0, "", LOAD_CUT_SHORT,
         "The palette file is cut short: " + dir.file("short.pal")},
        {palette, nullptr, "long.pal", 0, "", LOAD_NOT_PALETTE, "Not a palette file: " + dir.file("long.pal")},
        {palette, nullptr, "bg.blk", 0, "", LOAD_CUT_SHORT, "The palette file is cut short: " + dir.file("bg.blk")},
        {palette, "ART.LIB", "art.pal", 0, "", LOAD_OK, ""},
        {palette, "ART.LIB", "HOT.PAL", 0, "", LOAD_NOT_PALETTE, "Not a palette file: HOT.PAL"},
        {palette, "ART.LIB", "NO.PAL", 1, "File not found in library: NO.PAL", LOAD_NO_MEMBER,
         "File not found in library: NO.PAL"},
        {palette, "LOCKED.LIB", "ART.PAL", 1, "File not found in library: ART.PAL", LOAD_NO_MEMBER,
         "File not found in library: ART.PAL"},
        // Sounds larger than lib2buf's 64 KB, out of the library and loose.
        {sample, nullptr, "hit.wav", 0, "", LOAD_OK, ""},
        {sample, "ART.LIB", "HIT.WAV", 0, "", LOAD_OK, ""},
        {sample, "ART.LIB", "NOISE.WAV", 0, "", LOAD_NOT_SOUND, "NOISE.WAV: neither a Creative Voice file nor a RIFF WAVE file"},
        {sample, "ART.LIB", "MISS.WAV", 1, "File not found in library: MISS.WAV", LOAD_NO_MEMBER,
         "File not found in library: MISS.WAV"},
        {sample, "LOCKED.LIB", "BG.BLK", 1, "Incorrect password", LOAD_BAD_PASSWORD, "Incorrect password"},
        {sample, "CUTSOUND.LIB", "HIT.WAV", 0, "0 4 The sound file is cut short: HIT.WAV", LOAD_CUT_SHORT,
         "Library file is damaged: member HIT.WAV is cut short, 1034 of 1044 bytes are there."},
    };
    for (const Case& c : cases) {
        const std::string loose = dir.file(c.name);
        // A loose file is loaded by its full path and a member by its bare name, and the expected
        // reasons repeat the name in that form.
        const std::string name = c.library ? std::string(c.name) : loose;
        // The library stays set from one case to the next, so a loose case has to release it
        // first.
        if (c.library) setlibfile(dir.file(c.library).c_str());
        else releaselibfile();
        // The line the child prints when the load returns: 1 or 0 for success, the code, and the
        // reason, which is empty after a good load.
        const std::string returned = std::to_string(c.code == LOAD_OK ? 1 : 0) + " " + std::to_string(c.code) + " " + c.reason;
        RunResult exits = load(c.kind, name.c_str(), LOAD_EXITS);
        EXPECT_EQ(exits.status, c.status) << c.name;
        EXPECT_EQ(exits.out, c.exits.empty() ? returned : c.exits) << c.name;
        RunResult returns = load(c.kind, name.c_str(), LOAD_RETURNS);
        // With LOAD_RETURNS no failure may end the child, so the status is 0 for every case.
        EXPECT_EQ(returns.status, 0) << c.name;
        EXPECT_EQ(returns.out, returned) << c.name;
    }
}

TEST_F(LibraryReader, ALoadedBlockAndPaletteHoldTheFilesBytes) {
    // These loads run in the test's own process, because the memory they fill is what is compared.
    // The library is asked for bg.blk in small letters although the member is BG.BLK.
    use(librarybytes(5, "", {{"BG.BLK", blockfile(3, 2, 6)}, {"ART.PAL", palettefile(768)}}));
    Block* b = loadblock("bg.blk");
    ASSERT_NE(b, nullptr);
    // The block in memory starts with the file's own layout: four size bytes and 3 x 2 pixels make
    // the 10 bytes compared.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 10), blockfile(3, 2, 6));
    releaseblock(b);
    Palette colours{};
    // Filled with a value of its own, so that a load that reports success without writing the
    // colours fails the comparison.
    colours.fill(9);
    ASSERT_EQ(loadpalette("ART.PAL", colours), 1);
    EXPECT_EQ(std::string(colours.begin(), colours.end()), palettefile(768));
    Palette kept = colours;
    // In the other mode a missing member would end the test program here. The mode outlasts the
    // call, so it is set back afterwards.
    setloadfailure(LOAD_RETURNS);
    EXPECT_EQ(loadpalette("NONE.PAL", colours.data()), 0);
    setloadfailure(LOAD_EXITS);
    EXPECT_EQ(colours, kept);  // a failed load leaves the palette as it was
}
