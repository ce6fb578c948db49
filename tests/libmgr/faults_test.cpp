// Failures and bad libraries: a full disk, damaged and crafted libraries, the
// library named as a member's source or target.
#include <filesystem>

#include <gtest/gtest.h>

#include "libmgr/messages.h"
#include "platform/dos/dosfile.h"
#include "tests/libmgr/hoardtest.h"

using namespace qvg::formats;
using namespace qvg::platform;

namespace {

TEST(FailureLines, EachFileLayerCodeHasItsText) {
    // Codes with a text of their own are paired with it. 99 has none and must come out as its
    // number, "DOS error 99".
    const std::pair<int, std::string> texts[] = {
        {DOS_FILE_NOT_FOUND, "File not found"},
        {DOS_PATH_NOT_FOUND, "Path not found"},
        {DOS_TOO_MANY_OPEN_FILES, "Too many open files"},
        {DOS_ACCESS_DENIED, "Access denied"},
        {DOS_INVALID_HANDLE, "Invalid handle"},
        {DOS_WRITE_FAULT, "Write fault"},
        {DOS_WRITE_PROTECTED, "Disk write-protected"},
        {DOS_GENERAL_FAILURE, "General failure"},
        {99, "DOS error 99"},
    };
    for (const auto& [code, text] : texts) EXPECT_EQ(errortext(code), text) << code;
}

// A copy of the library without its last drop bytes; bytes is taken by value, so the caller's
// vector stays whole. drop must not exceed the size: the subtraction is unsigned and would wrap to
// a huge length.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t drop) {
    bytes.resize(bytes.size() - drop);
    return bytes;
}

TEST(DiskFull, AFailedAddLeavesTheLibraryAsItWasAndTheRunGoesOn) {
    TempDir dir;
    std::vector<Member> before = {{"A.TXT", "alpha"}};
    writebytes(dir.file("GAME.LIB"), librarybytes(8, "", before));
    writetext(dir.file("BIG.DAT"), std::string(10000, 'b'));
    writetext(dir.file("SMALL.TXT"), "small");
    // The library starts at 45 bytes (21 header, 19 entry, 5 data), so the 10000 bytes of BIG.DAT
    // cross the limit of 4096 and SMALL.TXT, ending at 69, does not. Anything the failed add left
    // behind would show in the byte comparison below.
    RunResult run = hoard(dir, {"GAME.LIB", "+BIG.DAT", "+SMALL.TXT"}, {.cwd = {}, .filelimit = 4096, .stdoutpath = {}});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Adding file  BIG.DAT\nFile BIG.DAT not added: Disk full.\n"
              "Adding file  SMALL.TXT\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(8, "", {{"A.TXT", "alpha"}, {"SMALL.TXT", "small"}}));
}

TEST(DiskFull, AFailedExtractionKeepsTheMemberAndAnyFileOfItsName) {
    TempDir dir;
    std::vector<std::uint8_t> library = librarybytes(8, "", {{"X.DAT", std::string(100000, 'x')}});
    writebytes(dir.file("GAME.LIB"), library);
    writetext(dir.file("x.dat"), "keep me");
    // The member's 100000 bytes exceed the limit of 50000, so both combined forms fail while
    // extracting. Neither may go on to the removal then, as that would lose the data.
    RunResult run = hoard(dir, {"GAME.LIB", "-*X.DAT", "*-X.DAT"}, {.cwd = {}, .filelimit = 50000, .stdoutpath = {}});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  X.DAT\nFile X.DAT not extracted: Disk full.\nFile X.DAT kept in library.\n"
              "Extracting file  X.DAT\nFile X.DAT not extracted: Disk full.\nFile X.DAT kept in library.\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), library);
    EXPECT_EQ(readtext(dir.file("x.dat")), "keep me");
    // A partial X.DAT or a temporary file left over from the failed write would be listed here.
    EXPECT_EQ(filesin(dir), (std::vector<std::string>{"GAME.LIB", "x.dat"}));
}

TEST(DamagedLibrary, ACutShortMemberListsIsReportedAndBlocksAddsUntilRemoved) {
    TempDir dir;
    // The entry of B.TXT starts at 45 and its data at 64, so the whole library is 74 bytes.
    // Without the last 4 it is 70, with 6 of the 10 data bytes left.
    writebytes(dir.file("GAME.LIB"), cut(librarybytes(-99, "", {{"A.TXT", "alpha"}, {"B.TXT", "bravo-data"}}), 4));
    writetext(dir.file("C.TXT"), "charlie");
    RunResult list = hoard(dir, {"GAME.LIB"});
    EXPECT_EQ(afterbanner(list),
              "Searching GAME.LIB\n"
              "Filename : A.TXT            Status :   0      Size : 5\n"
              "Filename : B.TXT            Status :   0      Size : 10\n"
              "-------------------------------------------------------------\n"
              "Total Files : 2         Size of GAME.LIB : 70\n"
              "Library file is damaged: member B.TXT is cut short, 6 of 10 bytes are there.\n");
    EXPECT_EQ(list.status, 2);

    // The order matters: the first add is refused while B.TXT is cut short, the partial extraction
    // leaves the member in place, and only the plain removal takes the damaged end away, after
    // which the same add succeeds. The status stays 2 for what failed earlier.
    RunResult run = hoard(dir, {"GAME.LIB", "+C.TXT", "-*B.TXT", "-B.TXT", "+C.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Cannot add file C.TXT, library file is damaged: member B.TXT is cut short, 6 of 10 bytes are there; "
              "remove B.TXT and add it again.\n"
              "Extracting file  B.TXT\nFile B.TXT is cut short in the library: partial copy of 6 of 10 bytes extracted.\n"
              "File B.TXT kept in library.\n"
              "Removing file  B.TXT\n"
              "Adding file  C.TXT\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readtext(dir.file("B.TXT")), "bravo-");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(-99, "", {{"A.TXT", "alpha"}, {"C.TXT", "charlie"}}));
}

TEST(DamagedLibrary, StrayBytesAfterTheLastMemberBlockAdds) {
    TempDir dir;
    std::vector<std::uint8_t> library = librarybytes(1, "", {{"A.TXT", "alpha"}, {"B.TXT", "bravo"}});
    // Three bytes cannot hold a 19-byte entry, so they form no member, and one added behind them
    // would not start where the last member ends. A.TXT lies before them and can still be
    // extracted.
    library.insert(library.end(), {1, 2, 3});
    writebytes(dir.file("GAME.LIB"), library);
    writetext(dir.file("C.TXT"), "charlie");
    RunResult run = hoard(dir, {"GAME.LIB", "+C.TXT", "*A.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Cannot add file C.TXT, library file is damaged: 3 stray bytes after the last whole member, B.TXT.\n"
              "Extracting file  A.TXT\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), library);
    EXPECT_EQ(readtext(dir.file("A.TXT")), "alpha");
}

TEST(CraftedLibrary, ShortFilesAreRefusedUntouched) {
    // The header takes 21 bytes, so 20 is the longest file that is too short. Length 0 shows that
    // an existing empty file is not taken for a new library, even by an add.
    for (std::size_t length : {0u, 1u, 20u}) {
        TempDir dir;
        std::vector<std::uint8_t> bytes(length, 0x41);
        writebytes(dir.file("GAME.LIB"), bytes);
        writetext(dir.file("A.TXT"), "a");
        for (std::vector<std::string> args : {std::vector<std::string>{"GAME.LIB"}, {"GAME.LIB", "+A.TXT"}}) {
            RunResult run = hoard(dir, args);
            EXPECT_EQ(afterbanner(run), "Library file is damaged: shorter than its 21-byte header.\n") << length;
            EXPECT_EQ(run.status, 2);
        }
        EXPECT_EQ(readbytes(dir.file("GAME.LIB")), bytes);
    }
}

TEST(CraftedLibrary, OddEntriesNeverEscapeTheLibraryOrTheDirectory) {
    TempDir root;
    std::filesystem::create_directory(root.file("work"));
    std::vector<std::uint8_t> library = librarybytes(-5, "",
                                                     {{"LONGNAME.EXT", "twelve"},
                                                      {"../EVIL.TXT", "evil"},
                                                      {"SUB/X", "sub"},
                                                      {"..\\X", "up"},
                                                      {"\\X", "root"},
                                                      {"A\\B", "a"},
                                                      {"GAME.LIB", "self"},
                                                      {"Z", "z"}});
    // Offset 21 is the first byte after the header, the name length of the first entry. Its name
    // fills all 12 bytes, so it still lists in full; a length of 200 taken as it is would run on
    // into the data.
    library[21] = 200;  // a namelength past 12 is taken as 12
    // Z has 1 byte of data behind its 19-byte entry, so the entry starts 20 bytes before the end.
    // The size is its last four bytes, 15 to 18.
    std::size_t last = library.size() - 1 - 19;
    library[last + 15] = library[last + 16] = library[last + 17] = library[last + 18] = 0xFF;  // size past the end
    std::string lib = root.file("work/GAME.LIB");
    writebytes(lib, library);
    std::string work = root.file("work");
    // The program runs in work, one level below the temporary directory, so that a file written
    // through ../ would land in root and be seen there. hoard() would run it in root itself.
    RunOptions in;
    in.cwd = work;
    RunResult run = runprogram(HOARD_PATH, {"GAME.LIB"}, in);
    EXPECT_NE(run.out.find("Filename : LONGNAME.EXT     Status :   0      Size : 6\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Filename : Z                Status :   0      Size : 4294967295\n"), std::string::npos);
    EXPECT_NE(run.out.find("Library file is damaged: member Z is cut short, 1 of 4294967295 bytes are there.\n"),
              std::string::npos);
    EXPECT_EQ(run.status, 2);

    // With a folder A present, A\B would have a place to go if the backslash were taken as a
    // separator. The folder must still be empty afterwards.
    std::filesystem::create_directory(root.file("work/A"));
    // The lower-case arguments match the upper-case members, so the refusals come from what the
    // names hold, not from a failed lookup. For Z the copy ends where the library does, after 1
    // byte, whatever size the entry claims.
    run = runprogram(HOARD_PATH, {"GAME.LIB", "*../evil.txt", "*sub/x", "*..\\x", "*\\x", "*a\\b", "-*GAME.LIB", "*Z"},
                     in);
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  ../EVIL.TXT\nCannot extract file ../EVIL.TXT, its name holds a path.\n"
              "Extracting file  SUB/X\nCannot extract file SUB/X, its name holds a path.\n"
              "Extracting file  ..\\X\nCannot extract file ..\\X, its name holds a path.\n"
              "Extracting file  \\X\nCannot extract file \\X, its name holds a path.\n"
              "Extracting file  A\\B\nCannot extract file A\\B, its name holds a path.\n"
              "Extracting file  GAME.LIB\nCannot extract file GAME.LIB onto the library file itself.\n"
              "File GAME.LIB kept in library.\n"
              "Extracting file  Z\nFile Z is cut short in the library: partial copy of 1 of 4294967295 bytes extracted.\n");
    EXPECT_EQ(readbytes(lib), library);
    EXPECT_EQ(filesin(root), std::vector<std::string>{"work"});
    EXPECT_TRUE(std::filesystem::is_empty(root.file("work/A")));
    EXPECT_EQ(readtext(root.file("work/Z")), "z");
}

TEST(LibraryItself, IsNeverAddedToItselfEvenThroughAnotherName) {
    TempDir dir;
    std::vector<std::uint8_t> library = librarybytes(2, "", {{"A.TXT", "a"}});
    writebytes(dir.file("GAME.LIB"), library);
    // A hard link is the same file under an unrelated name, so comparing names cannot find it out;
    // the check has to tell that both are one file.
    std::filesystem::create_hard_link(dir.file("GAME.LIB"), dir.file("LINK.LIB"));
    RunResult run = hoard(dir, {"GAME.LIB", "+LINK.LIB", "+game.lib"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Cannot add file LINK.LIB, it is the library file itself.\n"
              "Cannot add file GAME.LIB, it is the library file itself.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), library);
}

TEST(CraftedLibrary, FilesOf4GiBOrMoreAreRefused) {
    TempDir dir;
    std::vector<std::uint8_t> library = librarybytes(2, "", {});
    writebytes(dir.file("GAME.LIB"), library);
    writetext(dir.file("HUGE.DAT"), "");
    // 4 << 30 is 4294967296, one more than the 32-bit size field can hold; cut to 32 bits it would
    // be recorded as 0.
    std::filesystem::resize_file(dir.file("HUGE.DAT"), 4ull << 30);  // sparse: no data is written
    RunResult run = hoard(dir, {"GAME.LIB", "+HUGE.DAT"});
    EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nCannot add file HUGE.DAT, a member must be smaller than 4 GB.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), library);
}

}  // namespace
