// Libraries written by the library manager, read back by the member reader.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "formats/font.h"
#include "qvg/platform/dos/heap.h"
#include "tests/support/locks.h"
#include "tests/toolkit/libraryfixture.h"

using namespace qvg::formats;

namespace {

// The member's bytes, or "(null)"; run in a child so that fatal exits show.
RunResult load(const char* name) {
    // The child hands back only its output and exit status, so lib2buf's answer is turned into
    // text on stdout. A fatal exit inside lib2buf skips the rest of this lambda and leaves its own
    // message there instead.
    return inchild([name] {
        std::uint32_t size = 0;
        std::uint8_t* buffer = lib2buf(name, &size);
        // Written by size, since member bytes carry no terminator. A member of zero bytes comes
        // back as a non-null buffer and prints nothing, so EMPTY gives "" and not "(null 0)".
        if (buffer) std::fwrite(buffer, 1, size, stdout);
        else std::printf("(null %u)", size);
        heapfree(buffer);
    });
}

}  // namespace

TEST_F(LibraryReader, ReadsWhatTheManagerWrote) {
    std::filesystem::create_directory(dir.file("sub"));
    writetext(dir.file("a.txt"), "alpha");
    writetext(dir.file("sub/deep.dat"), "deep");
    writetext(dir.file("EMPTY"), "");
    writetext(dir.file("BIG.DAT"), std::string(LIB2BUF_MAX_BYTES, 'b'));
    // One byte over what lib2buf hands out, 65532 + 1 = 65533. The refusal is a null return with
    // the true size still reported, not a fatal exit, hence "(null 65533)" with status 0.
    writetext(dir.file("BIGGER.DAT"), std::string(LIB2BUF_MAX_BYTES + 1, 'c'));
    // Stored after the two large members, so finding it proves that the reader steps over exactly
    // their lengths, and it is also the one that the cut below shortens.
    writetext(dir.file("TAIL.TXT"), "tail");
    ASSERT_EQ(hoard(dir, {"GAME.LIB", "+a.txt", "+sub/deep.dat", "+EMPTY", "+BIG.DAT", "+BIGGER.DAT", "+TAIL.TXT"}).status, 0);
    setlibfile(dir.file("GAME.LIB").c_str());

    struct Case {
        const char* member;
        std::string out;
        int status;
    } cases[] = {
        {"A.TXT", "alpha", 0},
        {"deep.dat", "deep", 0},
        {"sub/deep.dat", "File not found in library: sub/deep.dat", 1},
        {"EMPTY", "", 0},
        {"BIG.DAT", std::string(LIB2BUF_MAX_BYTES, 'b'), 0},
        {"BIGGER.DAT", "(null 65533)", 0},
        {"TAIL.TXT", "tail", 0},
    };
    for (const Case& c : cases) {
        RunResult run = load(c.member);
        EXPECT_EQ(run.status, c.status) << c.member;
        EXPECT_EQ(run.out, c.out) << c.member;
    }

    // Cut inside the last member's data.
    std::filesystem::resize_file(dir.file("GAME.LIB"), std::filesystem::file_size(dir.file("GAME.LIB")) - 1);
    // Three of the four data bytes are left. The entry itself is whole, so the member is found and
    // the failure comes from the read; none of the partial data is printed.
    RunResult cut = load("TAIL.TXT");
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "Read Failed (lib2buf).\n");
}

// Passwords match without regard to case, but in full: OPEN does not open a library locked with
// Open.Sesame. Blanks count as no password, and giving a password to a library that has none is
// refused.
TEST_F(LibraryReader, ChecksThePasswordTheManagerSet) {
    writetext(dir.file("A.TXT"), "alpha");
    ASSERT_EQ(hoard(dir, {"PLAIN.LIB", "+A.TXT"}).status, 0);
    // An argument that starts with +$ sets the password and adds no member.
    ASSERT_EQ(hoard(dir, {"LOCKED.LIB", "+A.TXT", "+$Open.Sesame"}).status, 0);
    // The last row asks for an absent member with a wrong password and gets the message about the
    // member, so the name is looked up before the password is checked.
    struct Case {
        const char* library;
        const char* password;
        const char* member;
        std::string out;
    } cases[] = {
        {"PLAIN.LIB", "", "A.TXT", "alpha"},
        {"PLAIN.LIB", "    ", "A.TXT", "alpha"},
        {"PLAIN.LIB", "open.sesame", "A.TXT", "Incorrect password"},
        {"LOCKED.LIB", "OPEN.SESAME", "A.TXT", "alpha"},
        {"LOCKED.LIB", "open.Sesame", "a.txt", "alpha"},
        {"LOCKED.LIB", "", "A.TXT", "Incorrect password"},
        {"LOCKED.LIB", "     ", "A.TXT", "Incorrect password"},
        {"LOCKED.LIB", "OPEN", "A.TXT", "Incorrect password"},
        {"LOCKED.LIB", "", "B.TXT", "File not found in library: B.TXT"},
    };
    for (const Case& c : cases) {
        setlibfile(dir.file(c.library).c_str());
        // The password set for one row would stay in force for the next, so each row sets its own,
        // even an empty one.
        setlibpassword(c.password);
        RunResult run = load(c.member);
        EXPECT_EQ(run.out, c.out) << c.library << " / " << c.password;
        EXPECT_EQ(run.status, c.out == "alpha" ? 0 : 1) << c.library << " / " << c.password;
    }
}

TEST_F(LibraryReader, AFontMemberKeepsItsTrueLength) {
    // Empty glyphs but for 'A' (8 x 2), then the table at the very end.
    std::vector<std::uint8_t> font(FONT_MAGIC.begin(), FONT_MAGIC.end());
    font.resize(FONT_FIRST_RECORD);
    std::vector<std::uint16_t> offsets;
    for (int code = 0; code < FONT_GLYPHS; ++code) {
        // Taken before the record is appended, so the size so far is the record's offset. Records
        // 0 to 64 take 4 bytes each, which puts 'A' 260 bytes after FONT_FIRST_RECORD, and its two
        // bitmap bytes put 'B' at 266.
        offsets.push_back(static_cast<std::uint16_t>(font.size()));
        bool a = code == 'A';
        font.insert(font.end(), {static_cast<std::uint8_t>(a ? 8 : 0), 0, static_cast<std::uint8_t>(a ? 2 : 0), 0});
        if (a) font.insert(font.end(), {0xFF, 0x81});
    }
    font.resize(font.size() + FONT_TABLE_BYTES);
    // The table can be located only now, when the glyph records are all in place; its offset goes
    // into the field near the start, and the loop below fills in one little-endian word per glyph.
    putle16(font.data() + FONT_TABLE_FIELD, static_cast<std::uint16_t>(font.size() - FONT_TABLE_BYTES));
    for (int code = 0; code < FONT_GLYPHS; ++code) putle16(font.data() + font.size() - FONT_TABLE_BYTES + 2 * code, offsets[code]);
    writebytes(dir.file("LETTERS.VGF"), font);
    // A member behind the font, so that a length too long would pick up foreign bytes, while one
    // too short would lose the end of the offset table.
    writetext(dir.file("NEXT.TXT"), "next");
    ASSERT_EQ(hoard(dir, {"GAME.LIB", "+LETTERS.VGF", "+NEXT.TXT"}).status, 0);

    setlibfile(dir.file("GAME.LIB").c_str());
    std::uint32_t size = 0;
    std::uint8_t* bytes = lib2buf("letters.vgf", &size);
    FontImage image{bytes, size};
    EXPECT_EQ(image.length, font.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), font);
    GlyphView glyph;
    ASSERT_TRUE(fontglyph(image, 'A', glyph));
    EXPECT_EQ(glyph.width, 8);
    EXPECT_EQ(glyph.bitmap[1], 0x81);
    heapfree(bytes);
}

TEST_F(LibraryReader, WaitsWhileARunHoldsTheLibrary) {
    writetext(dir.file("A.TXT"), "alpha");
    ASSERT_EQ(hoard(dir, {"GAME.LIB", "+A.TXT"}).status, 0);
    setlibfile(dir.file("GAME.LIB").c_str());
    // flock locks belong to an open file description, so this separate open conflicts with the
    // loader's own even though both are in one process.
    int held = open(dir.file("GAME.LIB").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // as a HOARD run that is updating it
    // The launch policy matters: a deferred call would not start before get(), and the wait below
    // would never see its lock request.
    auto loaded = std::async(std::launch::async, [] {
        std::uint32_t size = 0;
        std::uint8_t* buffer = lib2buf("A.TXT", &size);
        std::string bytes(reinterpret_cast<char*>(buffer), size);
        heapfree(buffer);
        return bytes;
    });
    // Until the loader's request waits on the lock: read while it is held, it would be done.
    const ino_t inode = inodeof(dir.file("GAME.LIB"));
    // The one millisecond wait paces the polling and also notices a loader that finishes too
    // early. The assertion leaves the test only in that case, so the future's destructor has
    // nothing left to wait for.
    while (flocks(inode, true) == 0)
        ASSERT_EQ(loaded.wait_for(std::chrono::milliseconds(1)), std::future_status::timeout) << "read while held";
    // Closing the descriptor drops the lock. It has to come before get(), which would otherwise
    // wait for a loader that is itself waiting for this lock.
    close(held);
    EXPECT_EQ(loaded.get(), "alpha");
}
