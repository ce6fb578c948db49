// Commands whose file or member name holds * or ?: each match as its own command.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

// The order is that of the upper-case names: as written on disk, Font.SPR would come before b.spr,
// since capitals have lower byte values. The hidden file and the directory more.spr are passed
// over without a message. The name already held is refused, but the matches after it are still
// added.
TEST(Wildcards, AddTakesTheMatchingFilesOfADirectoryInByteOrder) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(99, "", {{"FONT.SPR", "old"}}));
    std::filesystem::create_directory(dir.file("art"));
    writetext(dir.file("art/title.spr"), "title");
    writetext(dir.file("art/Font.SPR"), "new font");
    writetext(dir.file("art/b.spr"), "bee");
    writetext(dir.file("art/locked.spr"), "locked");
    chmod(dir.file("art/locked.spr").c_str(), 0444);
    writetext(dir.file("art/notes.txt"), "not a sprite");
    writetext(dir.file("art/.hidden.spr"), "hidden");
    std::filesystem::create_directory(dir.file("art/more.spr"));

    RunResult run = hoard(dir, {"GAME.LIB", "+art/*.spr"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Adding file  ART/B.SPR\n"
              "File ART/FONT.SPR exists in library.\n"
              "Adding file  ART/LOCKED.SPR\n"  // read-only, and only read
              "Adding file  ART/TITLE.SPR\n");
    EXPECT_EQ(run.status, 3);  // FONT.SPR was there already
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")),
              librarybytes(99, "", {{"FONT.SPR", "old"}, {"B.SPR", "bee"}, {"LOCKED.SPR", "locked"}, {"TITLE.SPR", "title"}}));
}

// The pattern *.* also takes a name without a dot, such as PLAIN. Files whose names begin with a
// dot are left out, though .a.b has a second dot that could pass for an extension.
TEST(Wildcards, HiddenFilesStayOutAndNamesWithTwoDotsGoThroughEveryPatternCommand) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("art"));
    for (const char* name : {".hidden", ".a.b", "x.y.z", "plain", "a..b", "tar.gz.old"})
        writetext(dir.file(std::string("art/") + name), name);
    RunResult add = hoard(dir, {"GAME.LIB", "+art/*.*"});
    EXPECT_EQ(afterbanner(add),
              "Creating GAME.LIB\n"
              "Adding file  ART/A..B\n"
              "Adding file  ART/PLAIN\n"
              "Adding file  ART/TAR.GZ.OLD\n"
              "Adding file  ART/X.Y.Z\n");
    EXPECT_EQ(add.status, 0);
    // The extension runs from the first dot: X.Y.Z has the extension Y.Z; -* and *- with a pattern extract, then remove.
    RunResult take = hoard(dir, {"GAME.LIB", "*-?.Y*", "-*A.*"});
    EXPECT_EQ(afterbanner(take),
              "Updating GAME.LIB\n"
              "Extracting file  X.Y.Z\nRemoving file  X.Y.Z\n"
              "Extracting file  A..B\nRemoving file  A..B\n");
    EXPECT_EQ(take.status, 0);
    EXPECT_EQ(readtext(dir.file("X.Y.Z")), "x.y.z");
    EXPECT_EQ(readtext(dir.file("A..B")), "a..b");
    std::vector<std::uint8_t> library = readbytes(dir.file("GAME.LIB"));
    // TAR.GZ.OLD has the extension GZ.OLD, which is cut to three characters, so the stored name
    // ends in a dot.
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"PLAIN", "plain"}, {"TAR.GZ.", "tar.gz.old"}}));
}

// The command is -* and the pattern *.DAT. The four matches are handled in library order, and a
// failed extraction cancels the removal of that member only. If the second A.DAT command found the
// first member again, the file would hold a1 instead of a2.
TEST(Wildcards, ExtractThenRemoveByPatternKeepsWhatFailedAndRemovesTheRestInOneGo) {
    TempDir dir;
    // Two members of one name: the second command finds the second. BUSY.DAT cannot be written.
    writebytes(dir.file("GAME.LIB"), librarybytes(4, "", {{"A.DAT", "a1"}, {"BUSY.DAT", "b"}, {"KEEP.TXT", "k"},
                                                          {"A.DAT", "a2"}, {"C.DAT", "c"}}));
    // A directory of that name blocks the extraction whatever the user's rights, unlike a
    // read-only file, which root could still write.
    std::filesystem::create_directory(dir.file("BUSY.DAT"));
    RunResult run = hoard(dir, {"GAME.LIB", "-**.DAT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  A.DAT\nRemoving file  A.DAT\n"
              "Extracting file  BUSY.DAT\nFile BUSY.DAT not extracted: Access denied.\nFile BUSY.DAT kept in library.\n"
              "Extracting file  A.DAT\nRemoving file  A.DAT\n"
              "Extracting file  C.DAT\nRemoving file  C.DAT\n");
    // A failed extraction gives 2; a missing name or one already held gives 3 in the other tests.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readtext(dir.file("A.DAT")), "a2");
    EXPECT_EQ(readtext(dir.file("C.DAT")), "c");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(4, "", {{"BUSY.DAT", "b"}, {"KEEP.TXT", "k"}}));
}

// The first pattern clears 8000 members and the second 500 more, with KEEP.TXT between the two
// groups. Each M1.DAT takes 19 + 1 bytes, so KEEP.TXT has to move from 21 + 8000 * 20 = 160021
// down to 21. By the time M?.DAT is matched, no M1.DAT may be left, or its lines would appear in
// the output.
TEST(Wildcards, ThousandsOfMembersOfOneNameGoByPatternInOneGo) {
    TempDir dir;
    std::vector<Member> many(8000, Member{"M1.DAT", "m"});
    many.push_back({"KEEP.TXT", "k"});
    for (int i = 0; i < 500; ++i) many.push_back({"M2.DAT", std::to_string(i)});
    writebytes(dir.file("GAME.LIB"), librarybytes(2, "", many));
    RunResult run = hoard(dir, {"GAME.LIB", "-M1.D?T", "*-M?.DAT"});
    std::string expected = "Updating GAME.LIB\n";
    for (int i = 0; i < 8000; ++i) expected += "Removing file  M1.DAT\n";
    for (int i = 0; i < 500; ++i) expected += "Extracting file  M2.DAT\nRemoving file  M2.DAT\n";
    EXPECT_EQ(afterbanner(run), expected);
    EXPECT_EQ(run.status, 0);
    // Every extraction overwrites the same file, so it ends with the data of the last member.
    EXPECT_EQ(readtext(dir.file("M2.DAT")), "499");  // each found the next of its name
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(2, "", {{"KEEP.TXT", "k"}}));
}

// The new library already exists when *.* is matched, so it is among the files found. It is passed
// over with a message and does not count as an error, which is why the status stays 0.
TEST(Wildcards, ThePatternNeverMakesTheLibraryItsOwnSource) {
    TempDir dir;
    writetext(dir.file("a.txt"), "alpha");
    RunResult run = hoard(dir, {"game.lib", "+*.*"});
    EXPECT_EQ(afterbanner(run),
              "Creating game.lib\n"
              "Adding file  A.TXT\n"
              "Cannot add file GAME.LIB, it is the library file itself.\n");
    EXPECT_EQ(run.status, 0);
    std::vector<std::uint8_t> library = readbytes(dir.file("game.lib"));
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"A.TXT", "alpha"}}));
}

// The command is * and the pattern *.*, which also matches names without a dot. The names are out
// of alphabetical order to tell library order from sorted order.
TEST(Wildcards, ExtractAllTakesEveryMemberInLibraryOrder) {
    TempDir dir;
    // A name that begins with '-' is still a name, not a second symbol.
    const std::vector<Member> members = {{"ZED.TXT", "zed"}, {"-B", "dash"}, {"A", ""}};
    writebytes(dir.file("GAME.LIB"), librarybytes(5, "", members));
    // If the match -B were put behind the * and read again as a command, it would become *-B and
    // remove the member; the unchanged library at the end rules that out.
    RunResult run = hoard(dir, {"GAME.LIB", "**.*"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  ZED.TXT\n"
              "Extracting file  -B\n"
              "Extracting file  A\n");
    EXPECT_EQ(readtext(dir.file("ZED.TXT")), "zed");
    EXPECT_EQ(readtext(dir.file("-B")), "dash");
    EXPECT_EQ(readtext(dir.file("A")), "");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(5, "", members));
}

// A star may stand for nothing, but a question mark needs exactly one character. So a*.s?r takes
// A.SXR, whose base is just A, and leaves A.SR, whose extension is one short. In the same way
// ?.TXT takes X.TXT and not XY.TXT.
TEST(Wildcards, RemoveAndExtractThenRemoveActOnEachMatch) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(7, "", {{"ABC.SPR", "1"}, {"A.SR", "2"}, {"B.SPR", "3"},
                                                          {"A.SXR", "4"}, {"X.TXT", "5"}, {"XY.TXT", "6"}}));
    RunResult run = hoard(dir, {"GAME.LIB", "-a*.s?r", "*-?.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Removing file  ABC.SPR\n"
              "Removing file  A.SXR\n"
              "Extracting file  X.TXT\n"
              "Removing file  X.TXT\n");
    EXPECT_EQ(readtext(dir.file("X.TXT")), "5");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(7, "", {{"A.SR", "2"}, {"B.SPR", "3"}, {"XY.TXT", "6"}}));
}

// The carriage return at the end of each line must not become part of the pattern, or nothing
// would match. T*.* finds TWO.TXT although the line before has only just added it, so a pattern is
// matched when its command's turn comes and not when the list is read.
TEST(Wildcards, PatternsWorkInListFiles) {
    TempDir dir;
    writetext(dir.file("one.txt"), "1");
    writetext(dir.file("two.txt"), "2");
    writetext(dir.file("cmds.lst"), "+*.txt\r\n-T*.*\r\n");
    RunResult run = hoard(dir, {"GAME.LIB", "@cmds.lst"});
    EXPECT_EQ(afterbanner(run),
              "Creating GAME.LIB\n"
              "Adding file  ONE.TXT\n"
              "Adding file  TWO.TXT\n"
              "Removing file  TWO.TXT\n");
    std::vector<std::uint8_t> library = readbytes(dir.file("GAME.LIB"));
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"ONE.TXT", "1"}}));
}

// An add tells a directory without matches from a directory that does not exist. The other
// commands print the pattern where the name would stand, with the same lines as for a single
// missing member: -* reports twice and *- once.
TEST(Wildcards, NoMatchGivesTheLinesOfAMissingName) {
    TempDir dir;
    const std::vector<Member> members = {{"A.TXT", "a"}};
    writebytes(dir.file("GAME.LIB"), librarybytes(3, "", members));
    // Plain removal needs ?*.ZIP here, because -*.ZIP would be read as the command -* with the
    // name .ZIP.
    RunResult run = hoard(dir, {"GAME.LIB", "+*.ZIP", "+NODIR/*.*", "-?*.ZIP", "**.ZIP", "-**.ZIP", "*-*.ZIP"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Error during parse : *.ZIP\nFile not found\n"
              "Error during parse : NODIR/*.*\nPath not found\n"
              "Removing file  ?*.ZIP\n?*.ZIP does not exist in this library.\n"
              "Extracting file  *.ZIP\n*.ZIP does not exist in this library.\n"
              "Extracting file  *.ZIP\n*.ZIP does not exist in this library.\n"
              "Removing file  *.ZIP\n*.ZIP does not exist in this library.\n"
              "Extracting file  *.ZIP\n*.ZIP does not exist in this library.\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(3, "", members));
}

}  // namespace
