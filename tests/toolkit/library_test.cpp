/*
 * Checks how members are read from library files and how failures end the program. Each test
 * builds a library in memory, writes it to a temporary directory and selects it with setlibfile
 * and setlibpassword. Members are then loaded whole with lib2buf, or through the open, read and
 * close calls on the shared stream. Cases that may end the process run in a forked child, whose
 * output and exit status are compared. The selected file, password and stream are program-wide, so
 * the fixture resets them after each test.
 */
#include "qvg/toolkit/library.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "qvg/platform/dos/heap.h"
#include "platform/pc/video/video.h"
#include "tests/support/cli.h"
#include "tests/toolkit/libraryfixture.h"
#include "qvg/toolkit/graphics.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

// Loads a member, copies it into a string and frees the buffer. A null result becomes "(null)",
// which keeps a refused member apart from an empty one, for which "" comes back.
std::string membertext(const char* name, std::uint32_t* size = nullptr) {
    std::uint32_t n = 0;
    std::uint8_t* buffer = lib2buf(name, &n);
    if (size) *size = n;
    std::string text = buffer ? std::string(reinterpret_cast<char*>(buffer), n) : "(null)";
    heapfree(buffer);
    return text;
}

}  // namespace

TEST_F(LibraryReader, WithoutALibraryGivesNull) {
    // Starts at 7 so that the 0 checked below can only have been written by lib2buf.
    std::uint32_t size = 7;
    EXPECT_EQ(getlibfile(), nullptr);
    EXPECT_EQ(lib2buf("A.TXT", &size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(LibraryReader, KeepsItsOwnCopyOfTheNameAndSwitchesLibraries) {
    std::string first = dir.file("ONE.LIB"), second = dir.file("TWO.LIB");
    writebytes(first, librarybytes(5, "", {{"A.TXT", "one"}}));
    writebytes(second, librarybytes(9, "", {{"A.TXT", "two"}}));
    std::string name = first;
    setlibfile(name.c_str());
    // Overwrites the caller's characters; the reader must still know the first path.
    name.assign(name.size(), 'x');
    EXPECT_STREQ(getlibfile(), first.c_str());
    EXPECT_EQ(membertext("A.TXT"), "one");
    // The argument is the reader's own stored name, so it must still be readable when the new copy
    // is made.
    setlibfile(getlibfile());
    EXPECT_STREQ(getlibfile(), first.c_str());
    setlibfile(second.c_str());
    EXPECT_EQ(membertext("a.txt"), "two");
}

TEST_F(LibraryReader, LoadsMembersByTheirSize) {
    // The largest member that lib2buf loads. One byte more gives null, yet the size 65533 is still
    // reported, and the member after it can still be read.
    std::string big(LIB2BUF_MAX_BYTES, 'b');
    use(librarybytes(-1, "", {{"A.TXT", "hello"}, {"EMPTY.DAT", ""}, {"BIG.DAT", big},
                             {"BIGGER.DAT", big + "!"}, {"LAST.TXT", "end"}}));
    std::uint32_t size = 0;
    EXPECT_EQ(membertext("a.txt", &size), "hello");
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(membertext("Empty.Dat", &size), "");
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(membertext("BIG.DAT", &size), big);
    EXPECT_EQ(size, 65532u);
    EXPECT_EQ(membertext("BIGGER.DAT", &size), "(null)");
    EXPECT_EQ(size, 65533u);
    EXPECT_EQ(membertext("LAST.TXT"), "end");
}

TEST_F(LibraryReader, ChecksThePasswordInAnyLetterCase) {
    struct Case {
        const char* stored;
        const char* given;
        bool accepted;
    } cases[] = {
        {"", "", true},
        {"", "      ", true},
        {"", "x", false},
        {"Secret", "SECRET", true},
        {"SECRET", "secret", true},
        {"SECRET", "", false},
        {"SECRET", "  ", false},
        {"SECRET", "SEC", false},
        {"SECRET", "SECRETS", false},
        {"ABCDEFGHIJKLMNO", "abcdefghijklmnoPQR", true},  // only the first 15 count
    };
    for (const Case& c : cases) {
        use(librarybytes(1512848253, c.stored, {{"A.TXT", "hello"}}), c.given);
        // A refusal exits before the printf, so the output is either the member or the message.
        RunResult run = inchild([] { std::printf("%s", membertext("A.TXT").c_str()); });
        EXPECT_EQ(run.status, c.accepted ? 0 : 1) << c.stored << " / " << c.given;
        EXPECT_EQ(run.out, c.accepted ? "hello" : "Incorrect password") << c.stored << " / " << c.given;
    }
}

TEST_F(LibraryReader, NullPasswordIsEmpty) {
    setlibpassword("SECRET");
    setlibpassword(nullptr);
    EXPECT_STREQ(libpassword, "");
    use(librarybytes(5, "", {{"A.TXT", "hello"}}));
    setlibpassword(nullptr);
    EXPECT_EQ(membertext("A.TXT"), "hello");
}

TEST_F(LibraryReader, FailuresEndTheProgramWithTheirMessage) {
    auto protectedlibrary = librarybytes(77, "KEY", {{"A.TXT", "hello"}, {"B.TXT", "world"}});
    auto cutshort = librarybytes(77, "", {{"A.TXT", "hello"}});
    // Raises the recorded size of the five-byte member to 6, so the read comes up one byte short.
    putle32(cutshort.data() + 21 + 15, 6);
    std::vector<std::uint8_t> tooshort(protectedlibrary.begin(), protectedlibrary.begin() + 12);
    std::string missing = dir.file("MISSING.LIB");
    struct Case {
        std::vector<std::uint8_t> bytes;  // empty: no library file at all
        const char* password;
        const char* member;
        std::string out;
        bool textfirst;
    } cases[] = {
        {{}, "", "A.TXT", "\nCannot find library file: " + dir.file("GAME.LIB") + "\n", true},
        {protectedlibrary, "wrong", "C.TXT", "File not found in library: C.TXT", true},
        {protectedlibrary, "key", "sub/A.TXT", "File not found in library: sub/A.TXT", true},
        {protectedlibrary, "key", "C:A.TXT", "File not found in library: C:A.TXT", true},
        {protectedlibrary, "wrong", "B.TXT", "Incorrect password", true},
        {cutshort, "", "A.TXT", "Read Failed (lib2buf).\n", false},
        {tooshort, "", "A.TXT", "File not found in library: A.TXT", true},
    };
    for (const Case& c : cases) {
        // Removes the previous case's file, since a case with no bytes needs it to be absent.
        std::filesystem::remove(dir.file("GAME.LIB"));
        if (!c.bytes.empty()) writebytes(dir.file("GAME.LIB"), c.bytes);
        setlibfile(dir.file("GAME.LIB").c_str());
        setlibpassword(c.password);
        RunResult run = inchild([&] {
            graphicsmode();
            // Runs when the fatal path calls exit and shows the video mode at that moment: 3 if
            // text mode was restored before the message, 19 if the screen was left in graphics.
            std::atexit([] { std::printf("|mode %d", videomode()); });
            membertext(c.member);
        });
        EXPECT_EQ(run.status, 1) << c.member;
        EXPECT_EQ(run.out, c.out + (c.textfirst ? "|mode 3" : "|mode 19"));
    }
}

TEST_F(LibraryReader, MemberBeyondTheFreeMemoryEndsTheProgram) {
    use(librarybytes(3, "", {{"A.TXT", std::string(1000, 'a')}}));
    RunResult run = inchild([] {
        // One byte too few for the member. The limit is set in the child and ends with it.
        heapsetlimit(heapinuse() + 999);
        membertext("A.TXT");
    });
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Out of memory while allocating in lib2buf!\nMemory required: 1000\nMemory left: 999\n");
}

TEST_F(LibraryReader, MemberReadsStopAtTheRecordedSize) {
    use(librarybytes(3, "", {{"A.TXT", "hello"}, {"B.TXT", "next member"}}));
    openlibmember("A.TXT");
    char buffer[64] = {};
    // The buffer has room for more than the member, so only the recorded size keeps the read out
    // of B.TXT.
    EXPECT_EQ(readlibmember(buffer, sizeof buffer), 5u);
    EXPECT_EQ(std::string(buffer), "hello");
    EXPECT_EQ(readlibmember(buffer, sizeof buffer), 0u);
    closelibstream();
    EXPECT_EQ(libstream, NOFILE);

    // A last member cut short reads up to the end of the file.
    auto cutshort = librarybytes(3, "", {{"A.TXT", "hello"}});
    putle32(cutshort.data() + 21 + 15, 1000);
    use(cutshort);
    openlibmember("A.TXT");
    EXPECT_EQ(readlibmember(buffer, sizeof buffer), 5u);
    closelibstream();
}
