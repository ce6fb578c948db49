// Adding, listing, removing and extracting members, checked against the library bytes.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

std::string patterned(std::size_t size, int salt) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + i / 509 + salt) & 0xFF);
    return data;
}

TEST(AddMember, MemberNamesDropTheDirectoryAndAreCutToEightAndThree) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(-1512848253, "", {}));
    std::filesystem::create_directory(dir.file("sub"));
    std::string big = patterned(3 * 20480 + 17, 1);  // several chunks of the old transfer buffer
    writetext(dir.file("sub/verylongname.text"), big);
    writetext(dir.file("empty"), "");
    writetext(dir.file("a.b.c"), "dots");
    RunResult run = hoard(dir, {"GAME.LIB", "+sub/verylongname.text", "+empty", "+a.b.c", "+sub\\VERYLONGNAME.TEXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Adding file  SUB/VERYLONGNAME.TEXT\n"
              "Adding file  EMPTY\n"
              "Adding file  A.B.C\n"
              "File SUB\\VERYLONGNAME.TEXT is stored as VERYLONG.TEX, which the library already holds.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")),
              librarybytes(-1512848253, "", {{"VERYLONG.TEX", big}, {"EMPTY", ""}, {"A.B.C", "dots"}}));
}

TEST(ListMembers, LinesLineUpWhateverTheNameLength) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"),
               librarybytes(1234567, "", {{"A", "xyz"}, {"ABCDEFGH.IJK", std::string(100000, 'q'), 7}, {"B\x07\x7f", ""}}));
    RunResult run = hoard(dir, {"GAME.LIB"});
    EXPECT_EQ(afterbanner(run),
              "Searching GAME.LIB\n"
              "Filename : A                Status :   0      Size : 3\n"
              "Filename : ABCDEFGH.IJK     Status :   7      Size : 100000\n"
              "Filename : B??              Status :   0      Size : 0\n"
              "-------------------------------------------------------------\n"
              "Total Files : 3         Size of GAME.LIB : 100081\n");
    EXPECT_EQ(run.status, 0);

    writebytes(dir.file("EMPTY.LIB"), librarybytes(0, "", {}));
    EXPECT_EQ(afterbanner(hoard(dir, {"EMPTY.LIB"})), "Searching EMPTY.LIB\nNo files found\n");
}

TEST(ListMembers, ThousandsOfSmallMembersAllListAndAreFound) {
    TempDir dir;
    std::vector<Member> many;
    for (int i = 0; i < 3000; ++i) many.push_back({std::string("M").append(std::to_string(i)), std::string(static_cast<std::size_t>(i % 23), 'm')});
    std::vector<std::uint8_t> library = librarybytes(-77, "", many);
    writebytes(dir.file("MANY.LIB"), library);
    RunResult run = hoard(dir, {"MANY.LIB"});
    EXPECT_NE(run.out.find("Filename : M2999            Status :   0      Size : 9\n"), std::string::npos);
    EXPECT_NE(run.out.find(std::string("Total Files : 3000         Size of MANY.LIB : ").append(std::to_string(library.size())) + "\n"),
              std::string::npos);
    hoard(dir, {"MANY.LIB", "*M2999", "-M1"});
    EXPECT_EQ(readtext(dir.file("M2999")), std::string(9, 'm'));
    many.erase(many.begin() + 1);
    EXPECT_EQ(readbytes(dir.file("MANY.LIB")), librarybytes(-77, "", many));
}

TEST(RemoveMember, LaterMembersMoveDownAndTheFileShrinks) {
    TempDir dir;
    std::vector<Member> three = {{"A.TXT", patterned(70000, 2)}, {"B.TXT", patterned(5, 3)}, {"C.TXT", patterned(30000, 4)}};
    writebytes(dir.file("GAME.LIB"), librarybytes(42, "", three));
    RunResult run = hoard(dir, {"GAME.LIB", "-a.txt", "-C.TXT", "-nope"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Removing file  A.TXT\nRemoving file  C.TXT\nRemoving file  NOPE\nNOPE does not exist in this library.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(42, "", {three[1]}));
    hoard(dir, {"GAME.LIB", "-B.TXT"});
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(42, "", {}));
}

TEST(ExtractMember, ReplacesAFileOfThatNameInAnyCase) {
    TempDir dir;
    std::string data = patterned(50000, 5);
    writebytes(dir.file("GAME.LIB"), librarybytes(-7, "", {{"A.TXT", data}, {"E.DAT", ""}}));
    writetext(dir.file("a.txt"), "old contents");
    RunResult run = hoard(dir, {"GAME.LIB", "*A.TXT", "*e.dat"});
    EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nExtracting file  A.TXT\nExtracting file  E.DAT\n");
    EXPECT_EQ(readtext(dir.file("a.txt")), data);
    EXPECT_EQ(readtext(dir.file("E.DAT")), "");
    struct stat st;
    ASSERT_EQ(stat(dir.file("E.DAT").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u) << "an extracted file is not private";
    EXPECT_EQ(filesin(dir), (std::vector<std::string>{"E.DAT", "GAME.LIB", "a.txt"}));
}

TEST(ExtractMember, CombinedFormsRemoveAfterwardsAndDifferOnlyForMissingMembers) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(3, "", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}));
    RunResult run = hoard(dir, {"GAME.LIB", "-*A.TXT", "*-C.TXT", "-*X", "*-X"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  A.TXT\nRemoving file  A.TXT\n"
              "Extracting file  C.TXT\nRemoving file  C.TXT\n"
              "Extracting file  X\nX does not exist in this library.\nRemoving file  X\nX does not exist in this library.\n"
              "Extracting file  X\nX does not exist in this library.\n");
    EXPECT_EQ(readtext(dir.file("A.TXT")), "a");
    EXPECT_EQ(readtext(dir.file("C.TXT")), "c");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(3, "", {{"B.TXT", "b"}}));
}

TEST(FindMember, TheFirstOfEqualNamesIsFoundEveryTime) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(11, "", {{"D.TXT", "first"}, {"E.TXT", "e"}, {"D.TXT", "second"}}));
    writetext(dir.file("D.TXT"), "new");
    RunResult run = hoard(dir, {"GAME.LIB", "+D.TXT", "*D.TXT", "-D.TXT", "*-D.TXT", "+D.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\nFile D.TXT exists in library.\n"
              "Extracting file  D.TXT\nRemoving file  D.TXT\n"
              "Extracting file  D.TXT\nRemoving file  D.TXT\n"
              "Adding file  D.TXT\n");
    // The second extraction got the second member, which was then the first of its name.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(11, "", {{"E.TXT", "e"}, {"D.TXT", "second"}}));
}

TEST(Members, AMemberAddedInARunCanBeExtractedAndRemovedInTheSameRun) {
    TempDir dir;
    writetext(dir.file("a.txt"), "alpha");
    RunResult run = hoard(dir, {"GAME.LIB", "+a.txt", "-a.txt", "+A.TXT"});
    EXPECT_EQ(afterbanner(run), "Creating GAME.LIB\nAdding file  A.TXT\nRemoving file  A.TXT\nAdding file  A.TXT\n");
    std::vector<std::uint8_t> library = readbytes(dir.file("GAME.LIB"));
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"A.TXT", "alpha"}}));
}

}  // namespace
