// Loads that return their failure: the code and the reason, nothing printed,
// the display and the program going on.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "platform/dos/heap.h"
#include "platform/pc/video.h"
#include "tests/toolkit/libraryfixture.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"

namespace {

// Puts the program in graphics mode with failures returned to the caller, so that a test can see
// the display left alone. The failure mode and the heap limit outlast a test, and TearDown puts
// them back for the tests that expect a fatal exit.
class ReturningLoads : public LibraryReader {
protected:
    void SetUp() override {
        setdisplaydefault(0);
        graphicsmode();
        setloadfailure(LOAD_RETURNS);
    }
    void TearDown() override {
        setloadfailure(LOAD_EXITS);
        heapclearlimit();
        textmode();
        LibraryReader::TearDown();
    }
};

std::string spritefile() {
    std::string bytes(2, '\0');
    bytes += " Sprite File ";
    bytes.append(768 + 2, '\0');
    // Slots 1 to 3 hold 16 x 16 sprites: three words and 256 pixels. The rest are a lone zero
    // word. The length 6 is given because the literal contains zero bytes, at which a plain string
    // would end.
    for (int slot = 1; slot < SPRITE_SLOTS; ++slot) bytes += slot <= 3 ? std::string("\1\0\x10\0\x10\0", 6) + std::string(256, 'x') : std::string(2, '\0');
    return bytes;
}

}  // namespace

// Each row sets up one cause of failure and checks that the code and reason are right, that
// nothing is printed, that the mode is still 0x13, and that neither an open stream nor heap memory
// is left behind.
TEST_F(ReturningLoads, EachFailureGivesItsCodeAndReasonAndPrintsNothing) {
    const std::string path = dir.file("GAME.LIB");
    auto library = librarybytes(77, "KEY", {{"A.TXT", "hello"}, {"BIG.DAT", std::string(70000, 'b')},
                                            {"SPRITES.SPR", spritefile()}});
    auto cutshort = librarybytes(77, "", {{"A.TXT", "hello"}});
    // Raises the recorded size of A.TXT from 5 to 6 while 5 bytes are there, hence "5 of 6" in the
    // reason.
    putle32(cutshort.data() + 21 + 15, 6);
    auto lockedandcut = librarybytes(77, "KEY", {{"A.TXT", "hello"}});  // the password is checked first
    putle32(lockedandcut.data() + 21 + 15, 6);
    // Reading the start of /proc/self/mem fails: no memory is mapped there.
    enum Setup { nolibrary, missingfile, bytes, unreadable };
    // The sprite row with a limit of 600 fails midway: each block takes 4 + 256 = 260 bytes, two
    // fit and leave 80, and the third does not. The two blocks already made must then be given
    // back. In the row with a limit of 4, the 5 bytes of A.TXT are one too many.
    struct Case {
        Setup setup;
        std::vector<std::uint8_t> library;
        const char* password;
        const char* member;
        bool sprites;        // loadspritefile instead of lib2buf
        std::uint64_t limit;  // bytes the heap may still give, 0 for no limit
        int code;
        std::string reason;
    } cases[] = {
        {nolibrary, {}, "", "A.TXT", false, 0, LOAD_NO_LIBRARY, "No library file set"},
        {missingfile, {}, "", "A.TXT", false, 0, LOAD_NO_LIBRARY, "Cannot find library file: " + path},
        {missingfile, {}, "", "SPRITES.SPR", true, 0, LOAD_NO_LIBRARY, "Cannot find library file: " + path},
        {bytes, library, "key", "C.TXT", false, 0, LOAD_NO_MEMBER, "File not found in library: C.TXT"},
        {bytes, library, "key", "sub/A.TXT", true, 0, LOAD_NO_MEMBER, "File not found in library: sub/A.TXT"},
        {bytes, library, "wrong", "A.TXT", false, 0, LOAD_BAD_PASSWORD, "Incorrect password"},
        {bytes, library, "", "SPRITES.SPR", true, 0, LOAD_BAD_PASSWORD, "Incorrect password"},
        {bytes, cutshort, "", "A.TXT", false, 0, LOAD_CUT_SHORT,
         "Library file is damaged: member A.TXT is cut short, 5 of 6 bytes are there."},
        {bytes, lockedandcut, "wrong", "A.TXT", false, 0, LOAD_BAD_PASSWORD, "Incorrect password"},
        {bytes, lockedandcut, "key", "A.TXT", false, 0, LOAD_CUT_SHORT,
         "Library file is damaged: member A.TXT is cut short, 5 of 6 bytes are there."},
        {bytes, library, "key", "A.TXT", false, 4, LOAD_NO_MEMORY,
         "Out of memory while allocating in lib2buf! Memory required: 5, memory left: 4"},
        {bytes, library, "key", "SPRITES.SPR", true, 600, LOAD_NO_MEMORY,
         "Out of memory while allocating for a newblock! Memory required: 260, memory left: 80"},
        {bytes, library, "key", "BIG.DAT", false, 0, LOAD_TOO_LARGE, "Member larger than 65532 bytes: BIG.DAT"},
        {unreadable, {}, "", "A.TXT", false, 0, LOAD_READ_ERROR, "Cannot read library file: /proc/self/mem"},
    };
    Palette palette{};
    SpriteTable table{};
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        // A row of any other setup leaves the path without a file, which is what missingfile
        // relies on.
        if (c.setup == bytes) writebytes(path, c.library);
        if (c.setup == nolibrary)
            releaselibfile();
        else
            setlibfile(c.setup == unreadable ? "/proc/self/mem" : path.c_str());
        setlibpassword(c.password);
        // Measured after the library and password are set, so that the comparison at the end
        // covers the load alone and the limit counts from what is already in use.
        std::uint64_t held = heapinuse();
        if (c.limit) heapsetlimit(held + c.limit);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // The two loaders report failure differently: loadspritefile returns 0, lib2buf a null
        // pointer.
        bool failed = c.sprites ? loadspritefile(palette, c.member, table) == 0 : lib2buf(c.member) == nullptr;
        std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        // Lifted before the checks, so that the limit is gone when the next row starts.
        heapclearlimit();
        EXPECT_TRUE(failed) << c.reason;
        EXPECT_EQ(loaderrorcode(), c.code) << c.reason;
        EXPECT_EQ(loaderror(), c.reason);
        EXPECT_EQ(printed, "") << c.reason;
        // A fatal exit would have switched to text mode.
        EXPECT_EQ(videomode(), 0x13) << c.reason;
        EXPECT_EQ(libstream, NOFILE) << c.reason;
        EXPECT_EQ(heapinuse(), held) << c.reason;  // nothing of a failed load stays
    }

    // The program goes on: the next load succeeds and says so.
    writebytes(path, library);
    // Needed again, as the last row left the library set to /proc/self/mem.
    setlibfile(path.c_str());
    setlibpassword("key");
    std::uint32_t size = 0;
    std::uint8_t* hello = lib2buf("A.TXT", &size);
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hello), size), "hello");
    heapfree(hello);
    // A load that succeeds clears the code and the text of the failure before it.
    EXPECT_EQ(loaderrorcode(), LOAD_OK);
    EXPECT_STREQ(loaderror(), "");
    EXPECT_EQ(loadspritefile(palette, "sprites.spr", table), 1);
    EXPECT_EQ(blockwidth(table[3]), 16);
    releasesprites(table);
}

// Calls the steps of a load one by one. With a wrong password set, the absent B.TXT is still
// reported as missing, because openlibmember searches before it checks the password. A failed open
// leaves no stream behind.
TEST_F(ReturningLoads, TheStepsReturnTheirFailure) {
    use(librarybytes(9, "KEY", {{"A.TXT", "hello"}}), "nope");
    EXPECT_EQ(openlibmember("B.TXT"), LOAD_NO_MEMBER);
    EXPECT_EQ(libstream, NOFILE);
    EXPECT_EQ(openlibmember("A.TXT"), LOAD_BAD_PASSWORD);
    EXPECT_EQ(libstream, NOFILE);
    setlibpassword("key");
    ASSERT_EQ(openlibmember("A.TXT"), LOAD_OK);
    EXPECT_EQ(readlibheader(), LOAD_OK);
    EXPECT_FALSE(findlibmember("B.TXT"));
    EXPECT_EQ(loaderrorcode(), LOAD_NO_MEMBER);
    // The failed search for B.TXT does not spoil the next one, though A.TXT lies before the point
    // that search had reached.
    EXPECT_TRUE(findlibmember("A.TXT"));
    // The check goes by the password set at this moment, not by the one that opened the member.
    setlibpassword("other");
    EXPECT_FALSE(checklibpassword());
    EXPECT_EQ(loaderrorcode(), LOAD_BAD_PASSWORD);
    closelibstream();
}

// Uses the plain fixture, since ReturningLoads would have changed the mode already.
TEST_F(LibraryReader, TheModeIsExitsUnlessSetToReturns) {
    EXPECT_EQ(getloadfailure(), LOAD_EXITS);
    setloadfailure(LOAD_RETURNS);
    EXPECT_EQ(getloadfailure(), LOAD_RETURNS);
    // Any value other than LOAD_RETURNS, such as 7, counts as LOAD_EXITS. It also leaves the mode
    // as the tests after this one need it.
    setloadfailure(7);
    EXPECT_EQ(getloadfailure(), LOAD_EXITS);
    // A loose sprite file tells whether it loaded in this mode too.
    Palette palette{};
    SpriteTable table{};
    // No library is set, so the name is taken as a loose file, and one that cannot be opened
    // returns 0 even though failures in a library would end the program in this mode.
    EXPECT_EQ(loadspritefile(palette, dir.file("ABSENT.SPR").c_str(), table), 0);
    EXPECT_EQ(loaderrorcode(), LOAD_NO_FILE);
    EXPECT_EQ(loaderror(), "Cannot open sprite file: " + dir.file("ABSENT.SPR"));
}
