// HOARD's command line: usage, opening or creating the library, command parsing, list files.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

// Runs HOARD in a fresh temporary directory for each test and compares its printed text, exit
// status and resulting files with exact expected values. A test first lays out its sources, and
// where needed a library made by librarybytes from a seed, a password and members in order; then
// it calls hoard and reads the directory back. Expected libraries come from the same librarybytes,
// so one comparison covers header, entries and data. In these tests status 0 means success, 2 a
// failed operation and 3 that something named was missing.
const std::string USAGE =
    "\n"
    "HOARD 1.0  Library manager for QVG toolkit data files\n"
    "Syntax: HOARD libname #password commands @listfile\n"
    "    libname       library file pathname\n"
    "    password      password to access file if one was previously entered\n"
    "    commands      sequence of operations to be performed (optional)\n"
    "    listfile      file containing operations to be performed (optional)\n"
    "\n"
    "A command is of the form: <symbol>filename, where <symbol> is:\n"
    "    +           add file to the library\n"
    "    -           remove file from library\n"
    "    *           extract file without removing it\n"
    "    -* or *-    extract file and remove it\n"
    "    +$          add password\n"
    "    -$          remove password\n"
    "    *$          modify password\n"
    "\n"
    "File names may hold the wildcards * and ?: +*.SPR adds every .SPR file.\n"
    "A listfile contains one command per line. Use in place of separate commands.\n"
    "\n";

// The output is compared whole, not through afterbanner as elsewhere, so the text before the
// syntax lines counts too.
TEST(CommandLine, NoParametersPrintsTheUsageScreenOnly) {
    TempDir dir;
    RunResult run = hoard(dir, {});
    EXPECT_EQ(run.out, USAGE);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(filesin(dir).empty());
}

// A library name with no command asks for a listing, so a missing file must be reported. The empty
// directory shows that opening it did not create it as a side effect.
TEST(CommandLine, MissingLibraryAloneIsNotCreated) {
    TempDir dir;
    RunResult run = hoard(dir, {"GAME.LIB"});
    EXPECT_EQ(afterbanner(run), "Library file does not exist.\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(filesin(dir).empty());
}

TEST(CommandLine, MissingLibraryWithACommandIsCreatedWithAnEmptyPassword) {
    TempDir dir;
    writetext(dir.file("a.txt"), "alpha");
    // The library keeps its name as typed, while the member name is turned to upper case both in
    // the message and in the file: a.txt becomes A.TXT.
    RunResult run = hoard(dir, {"game.lib", "+a.txt"});
    EXPECT_EQ(afterbanner(run), "Creating game.lib\nAdding file  A.TXT\n");
    EXPECT_EQ(run.status, 0);
    std::vector<std::uint8_t> library = readbytes(dir.file("game.lib"));
    // The seed depends on when the library was made, so it is read back and passed in. This
    // comparison therefore cannot catch a wrong seed, which is why the seed has its own check
    // below.
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"A.TXT", "alpha"}}));

    // The seed is the new file's packed DOS date and time: a date after 2020 in the high word.
    std::uint32_t stamp = static_cast<std::uint32_t>(seedof(library));
    // A packed DOS date holds the years since 1980 above nine bits of month and day, so the bound
    // is 40 * 512 = 20480, and any date in 2020 or later is above it.
    EXPECT_GE(stamp >> 16, (2020u - 1980u) * 512u);
}

TEST(CommandLine, HashCommandOnANewLibraryOnlySaysThereIsNoPassword) {
    TempDir dir;
    RunResult run = hoard(dir, {"NEW.LIB", "#anything"});
    EXPECT_EQ(afterbanner(run), "Creating NEW.LIB\nNo password required. None exists.\n");
    std::vector<std::uint8_t> library = readbytes(dir.file("NEW.LIB"));
    // The unneeded password must not be stored: the new library has no members and still an empty
    // password.
    EXPECT_EQ(library, librarybytes(seedof(library), "", {}));
}

TEST(CommandLine, ExistingLibraryWithCommandsIsUpdated) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(77, "", {}));
    writetext(dir.file("B.TXT"), "bravo");
    RunResult run = hoard(dir, {"GAME.LIB", "+B.TXT", "#x"});
    EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nAdding file  B.TXT\nNo password required. None exists.\n");
    // Seed 77 must survive the update; a library written afresh would carry a new one.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(77, "", {{"B.TXT", "bravo"}}));
}

TEST(CommandLine, ParseErrorsNameTheFileAndTheReason) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(5, "", {}));
    writetext(dir.file("here.txt"), "x");
    writetext(dir.file("locked.txt"), "x");
    chmod(dir.file("locked.txt").c_str(), 0444);
    RunResult run = hoard(dir, {"GAME.LIB", "+gone.txt", "+nodir/a.txt", "+locked.txt", "%here.txt", "%gone", "+", "-",
                                "*-", "@"});
    // The existing here.txt gets no line under the % symbol, while the missing gone is reported
    // without its symbol. A symbol with no name after it is printed in place of the name.
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Error during parse : GONE.TXT\nFile not found\n"
              "Error during parse : NODIR/A.TXT\nPath not found\n"
              "Adding file  LOCKED.TXT\n"  // a read-only source is only read
              "Error during parse : GONE\nFile not found\n"
              "Error during parse : +\nMissing file name\n"
              "Error during parse : -\nMissing file name\n"
              "Error during parse : *-\nMissing file name\n"
              "Error during parse : @\nMissing file name\n");
    EXPECT_EQ(run.status, 3);  // nothing failed; the missing files and names did nothing
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(5, "", {{"LOCKED.TXT", "x"}}));
}

TEST(CommandLine, ListFileLinesRunAsCommands) {
    TempDir dir;
    // A negative seed checks that an update also keeps one whose top bit is set.
    writebytes(dir.file("GAME.LIB"), librarybytes(-3, "", {}));
    writetext(dir.file("A.TXT"), "a");
    writetext(dir.file("B.TXT"), "b");
    writetext(dir.file("C.TXT"), "c");
    writetext(dir.file("D.TXT"), "d");
    writetext(dir.file("NESTED.LST"), "+D.TXT\n");
    // LF, CR LF and CR end lines; an empty line is skipped; a nested list file
    // is only tested; Ctrl-Z ends the file.
    writetext(dir.file("cmds.lst"), "+a.txt\n+B.TXT\r\n\n+c.txt\r@NESTED.LST\n+$Sesame\x1a+D.TXT\n");
    RunResult run = hoard(dir, {"GAME.LIB", "@cmds.lst", "*a.txt"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Adding file  A.TXT\nAdding file  B.TXT\nAdding file  C.TXT\nPassword added.\n"
              "Extracting file  A.TXT\n");
    // The password is stored in upper case. D.TXT is absent for two reasons: the nested list that
    // names it is not run, and its other mention stands after the Ctrl-Z. The extraction after the
    // list file still works, though the password was added earlier in the same run.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(-3, "SESAME", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}));
}

// A library this user may read but not write is listed and extracted from;
// every command that would change it fails with access denied and leaves
// every byte. A folder or a device in the library's place says what it is.
TEST(CommandLine, ReadOnlyLibraryIsReadAndKeepsEveryByte) {
    TempDir dir;
    std::vector<std::uint8_t> original = librarybytes(9, "", {{"A.TXT", "alpha"}});
    writebytes(dir.file("GAME.LIB"), original);
    chmod(dir.file("GAME.LIB").c_str(), 0444);
    writetext(dir.file("B.TXT"), "bravo");
    mkdir(dir.file("FOLDER.LIB").c_str(), 0755);
    // The cases run in order in one directory, so a file extracted by one is still there for the
    // next.
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int status;
    } cases[] = {
        {{"GAME.LIB"},
         "Searching GAME.LIB\nFilename : A.TXT            Status :   0      Size : 5\n"
         "-------------------------------------------------------------\n"
         "Total Files : 1         Size of GAME.LIB : 45\n",
         0},
        {{"game.lib", "*A.TXT"}, "Updating game.lib\nExtracting file  A.TXT\n", 0},
        {{"game.lib", "+B.TXT"}, "Updating game.lib\nFile B.TXT not added: Access denied.\n", 2},
        {{"GAME.LIB", "-A.TXT"},
         "Updating GAME.LIB\nRemoving file  A.TXT\nFile A.TXT not removed: Access denied; the library is unchanged.\n", 2},
        {{"GAME.LIB", "+$SECRET"}, "Updating GAME.LIB\nLibrary header not written: Access denied.\n", 2},
        {{"FOLDER.LIB"}, "Library file could not be opened: it is a folder.\n", 2},
        {{"FOLDER.LIB", "+B.TXT"}, "Library file could not be opened: it is a folder.\n", 2},
        {{"/dev/zero"}, "Library file could not be read: it is a device, not a file.\n", 2},
        {{"/dev/zero", "+B.TXT"}, "Library file could not be read: it is a device, not a file.\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        RunResult run = hoard(dir, c.args);
        EXPECT_EQ(afterbanner(run), c.out);
        EXPECT_EQ(run.status, c.status);
        // Checked after each case, so that a changed byte is blamed on the command that caused it.
        EXPECT_EQ(readbytes(dir.file("GAME.LIB")), original);
    }
    // Comes from the second case, the extraction; the refused removal takes nothing out.
    EXPECT_EQ(readtext(dir.file("A.TXT")), "alpha");
    // Also shows that the refused removal left no half-made library beside the original.
    EXPECT_EQ(filesin(dir), (std::vector<std::string>{"A.TXT", "B.TXT", "FOLDER.LIB", "GAME.LIB"}));
}

TEST(CommandLine, LibraryThatCannotBeCreatedRunsNoCommand) {
    TempDir dir;
    writetext(dir.file("A.TXT"), "alpha");
    RunResult run = hoard(dir, {"NODIR/GAME.LIB", "+A.TXT"});
    EXPECT_EQ(afterbanner(run), "Creating NODIR/GAME.LIB\nLibrary file could not be created: Path not found.\n");
    EXPECT_EQ(run.status, 2);
    // The missing folder is not made on the way, and the add after the failed creation never ran,
    // as the output has no line for it.
    EXPECT_EQ(filesin(dir), std::vector<std::string>{"A.TXT"});
}

}  // namespace
