// libmembersize: a question a program may ask before it loads, answered
// without a message and without ending the program.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "tests/toolkit/libraryfixture.h"
#include "qvg/toolkit/library.h"

using namespace qvg::formats;

// Whatever the reason, the answer is -1, and a size is given only if the member's data is there in
// full. The result is 64 bits wide, so -1 stays apart from any 32-bit size.
TEST_F(LibraryReader, MemberSizeWithoutAnyMessage) {
    std::string big(70000, 'b');
    auto plain = librarybytes(5, "", {{"A.TXT", "hello"}, {"EMPTY.DAT", ""}, {"BIG.DAT", big}});
    auto locked = librarybytes(6, "Key", {{"A.TXT", "hello"}});
    auto cutdata = librarybytes(7, "", {{"A.TXT", "hello"}, {"B.TXT", "world"}});
    // Takes the last byte of B.TXT. A.TXT in front of it is whole and still answers 5.
    cutdata.resize(cutdata.size() - 1);
    auto cutentry = librarybytes(7, "", {{"A.TXT", "hello"}, {"B.TXT", "world"}});
    // A 21-byte header, the 19-byte entry of A.TXT, its 5 data bytes and 10 of the 19 bytes of the
    // next entry: the file ends at 45, inside the entry of B.TXT.
    cutentry.resize(21 + 19 + 5 + 10);
    std::vector<std::uint8_t> cutheader(plain.begin(), plain.begin() + 12);
    auto oversized = librarybytes(8, "", {{"A.TXT", "hello"}});
    // The size is the last 4 bytes of an entry, so the first one lies at 21 + 15 = 36. The
    // recorded size now runs far past the end of the file.
    putle32(oversized.data() + 21 + 15, 0xFFFFFFFFu);
    struct Case {
        std::vector<std::uint8_t> bytes;  // empty: no library file at all
        const char* password;
        const char* member;
        std::int64_t size;
    } cases[] = {
        {plain, "", "A.TXT", 5},
        {plain, "", "empty.dat", 0},
        {plain, "", "BIG.DAT", 70000},
        {plain, "", "C.TXT", -1},
        {plain, "", "sub/A.TXT", -1},
        {plain, "x", "A.TXT", -1},
        {{}, "", "A.TXT", -1},
        {locked, "key", "a.txt", 5},
        {locked, "", "A.TXT", -1},
        {locked, "KE", "A.TXT", -1},
        {cutdata, "", "A.TXT", 5},
        {cutdata, "", "B.TXT", -1},
        {cutentry, "", "B.TXT", -1},
        {cutheader, "", "A.TXT", -1},
        {oversized, "", "A.TXT", -1},
    };
    for (const Case& c : cases) {
        // Removes the library of the row before, so that a row without bytes finds no file.
        std::filesystem::remove(dir.file("GAME.LIB"));
        if (!c.bytes.empty()) writebytes(dir.file("GAME.LIB"), c.bytes);
        setlibfile(dir.file("GAME.LIB").c_str());
        setlibpassword(c.password);
        testing::internal::CaptureStdout();
        std::int64_t size = libmembersize(c.member);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(size, c.size) << c.member << " with " << c.password;
        EXPECT_EQ(out, "");
    }
}

TEST_F(LibraryReader, MemberSizeWithoutALibraryOrName) {
    EXPECT_EQ(libmembersize("A.TXT"), -1);
    use(librarybytes(5, "", {{"A.TXT", "hello"}}));
    // A library is set by now, so the -1 comes from the null name alone.
    EXPECT_EQ(libmembersize(nullptr), -1);
}

// The question about B.TXT falls between two reads of A.TXT. It must leave the open stream, its
// position and libmemberlength as they were: 2 bytes come before it and the remaining 3 after it.
TEST_F(LibraryReader, MemberSizeLeavesALoadInProgressAlone) {
    use(librarybytes(3, "", {{"A.TXT", "hello"}, {"B.TXT", "a longer member"}}));
    openlibmember("A.TXT");
    // Zeroed, so that the five bytes read end in a terminator for the comparison below.
    char buffer[64] = {};
    EXPECT_EQ(readlibmember(buffer, 2), 2u);
    EXPECT_EQ(libmembersize("B.TXT"), 15);
    EXPECT_EQ(libmemberlength, 5u);
    EXPECT_EQ(readlibmember(buffer + 2, sizeof buffer - 2), 3u);
    EXPECT_EQ(std::string(buffer), "hello");
    closelibstream();
}
