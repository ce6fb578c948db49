/*
 * Checks the DOS-style file layer against real files in a temporary folder. Path lookup comes
 * first, because opening and creating depend on it: a name in any case must lead to the file that
 * is there, even after the folder has changed. The remaining tests cover the handle calls, which
 * return a DOS code and pass their result back through a reference. The tests need a file system
 * that tells upper from lower case, since several put names side by side that differ only in case.
 */
#include "platform/dos/dosfile.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "tests/support/cli.h"

TEST(ResolvePath, ExactNameWinsThenFirstCaseInsensitiveMatch) {
    TempDir dir;
    mkdir(dir.file("Data").c_str(), 0755);
    writetext(dir.file("Data/b.TXT"), "upper");
    writetext(dir.file("Data/B.txt"), "lower");
    writetext(dir.file("Data/exact.txt"), "exact");
    writetext(dir.file("Data/EXACT.TXT"), "EXACT");
    // EXACT.TXT comes first in byte order, so this result shows that an exact name is preferred
    // over sorting. The backslash separates folders just as the slash does, and DATA is matched to
    // Data like a file name.
    EXPECT_EQ(resolvepath(dir.file("DATA\\exact.txt")), dir.file("Data/exact.txt"));
    EXPECT_EQ(resolvepath(dir.file("data/EXACT.TXT")), dir.file("Data/EXACT.TXT"));
    // "B.txt" sorts before "b.TXT" in byte order.
    EXPECT_EQ(resolvepath(dir.file("DATA/B.TXT")), dir.file("Data/B.txt"));
    // When the last part is not found, the folder is still given its real case and the file name
    // stays as asked, which is the path a new file would get.
    EXPECT_EQ(resolvepath(dir.file("DATA/NONE.TXT")), dir.file("Data/NONE.TXT"));
}

// The refused pairs are the neighbours of the letter ranges. ` and @ (0x60 and 0x40) and { and [
// (0x7B and 0x5B) differ by 0x20 just as a and A do, so folding by that bit alone would match them
// wrongly.
TEST(ResolvePath, FoldsTheLettersAToZAndNoOtherBytes) {
    TempDir dir;
    struct Case {
        const char* file;
        const char* asked;
        bool matches;
    } cases[] = {
        {"a1", "A1", true},  {"z2", "Z2", true},  {"A3", "a3", true},  {"Z4", "z4", true},
        {"`5", "@5", false}, {"@6", "`6", false}, {"{7", "[7", false}, {"[8", "{8", false},
    };
    // All files exist before the first lookup. The digit in each name is unique, so a name can
    // only be matched by its own partner.
    for (const Case& c : cases) writetext(dir.file(c.file), c.file);
    for (const Case& c : cases)
        EXPECT_EQ(resolvepath(dir.file(c.asked)), dir.file(c.matches ? c.file : c.asked)) << c.asked;
}

TEST(ResolvePath, FollowsFilesMadeAndRemovedBetweenLookups) {
    TempDir dir;
    writetext(dir.file("a.txt"), "a");
    EXPECT_EQ(resolvepath(dir.file("A.TXT")), dir.file("a.txt"));
    // Within the same tick of the clock the directory may look unchanged.
    writetext(dir.file("b.txt"), "b");
    // The lookup above has already read this folder, so an answer remembered from then, without
    // b.txt, would be wrong here.
    EXPECT_EQ(resolvepath(dir.file("B.TXT")), dir.file("b.txt"));
    unlink(dir.file("a.txt").c_str());
    writetext(dir.file("A.tXt"), "a");
    EXPECT_EQ(resolvepath(dir.file("A.TXT")), dir.file("A.tXt"));
    unlink(dir.file("A.tXt").c_str());
    // With no match left the name comes back as asked. A remembered A.tXt would show up here as a
    // wrong result.
    EXPECT_EQ(resolvepath(dir.file("a.txt")), dir.file("a.txt"));
}

TEST(ResolvePath, FollowsWhatAnotherProgramDoesToTheFolderBetweenLookups) {
    TempDir dir;
    // The steps build on one another in one folder, so their order matters: each expected name
    // follows from all the changes before it.
    struct Step {
        const char* change;  // a shell command, another process, run in dir first ("" for none)
        const char* asked;
        const char* found;
    } steps[] = {
        {"touch a.txt", "A.TXT", "a.txt"},
        {"touch b.txt", "B.TXT", "b.txt"},  // created after the folder was read
        {"mv a.txt A.tXt", "A.TXT", "A.tXt"},
        {"touch a.TXT", "A.TXT", "A.tXt"},  // two that differ only in case: the first in byte order
        {"rm A.tXt", "a.txt", "a.TXT"},     // the first gone: the other
        {"touch A.TXT", "A.TXT", "A.TXT"},  // the exact name first
        {"rm A.TXT", "A.TXT", "a.TXT"},
        {"rm a.TXT", "A.TXT", "A.TXT"},  // none left: the name as asked
        {"mkdir Sub && touch Sub/x.dat", "SUB/X.DAT", "Sub/x.dat"},
        {"", "B.TXT", "b.txt"},  // lookups that alternate between folders
        {"mv Sub/x.dat Sub/Y.dat", "sub/y.dat", "Sub/Y.dat"},
        {"", "SUB/X.DAT", "Sub/X.DAT"},
        {"mv Sub Old && mkdir SUB && touch SUB/y.DAT", "sub/Y.DAT", "SUB/y.DAT"},  // the folder itself replaced
        {"rm b.txt && touch B.txt", "b.TXT", "B.txt"},
        {"touch b.TXT", "b.TXT", "b.TXT"},  // the exact name, though second in byte order
        {"", "B.TXT", "B.txt"},
        // A link to a folder is looked up each time: what it leads to can change
        // without any change to its own name.
        {"mkdir -p X/D Y/D && touch X/D/x.dat Y/D/X.DAT && ln -s X P && ln -s P/D L", "L/X.DAT", "L/x.dat"},
        {"ln -sfn Y P", "L/X.DAT", "L/X.DAT"},
        {"ln -sfn X P", "L/X.DAT", "L/x.dat"},
    };
    for (const Step& step : steps) {
        if (*step.change) {
            // The change is made by a separate process, so the file layer cannot learn of it from
            // its own calls and has to notice it in the folder itself.
            RunOptions in;
            in.cwd = dir.path();
            ASSERT_EQ(runprogram("/bin/sh", {"-c", step.change}, in).status, 0) << step.change;
        }
        EXPECT_EQ(resolvepath(dir.file(step.asked)), dir.file(step.found)) << step.change << " / " << step.asked;
    }
}

TEST(FileOpen, FailuresCarryDosCodes) {
    TempDir dir;
    writetext(dir.file("ro.txt"), "keep");
    chmod(dir.file("ro.txt").c_str(), 0444);
    mkdir(dir.file("sub").c_str(), 0755);
    // A missing file gives file not found only when its folder exists; a missing folder, or a file
    // used as one, gives path not found. A folder opened for reading is denied, although POSIX
    // open would accept it.
    struct Case {
        std::string path;
        OpenMode mode;
        int code;
    } cases[] = {
        {dir.file("missing.txt"), OpenMode::read, DOS_FILE_NOT_FOUND},
        {dir.file("nodir/missing.txt"), OpenMode::read, DOS_PATH_NOT_FOUND},
        {dir.file("ro.txt/x"), OpenMode::read, DOS_PATH_NOT_FOUND},
        {dir.file("sub"), OpenMode::read, DOS_ACCESS_DENIED},
        {dir.file("ro.txt"), OpenMode::readwrite, DOS_ACCESS_DENIED},
        {dir.file("RO.TXT"), OpenMode::read, DOS_OK},
    };
    for (const Case& c : cases) {
        FileHandle h = NOFILE;
        EXPECT_EQ(fileopen(c.path, c.mode, h), c.code) << c.path;
        // A failed open has to leave the handle at NOFILE, and only a handle that was really
        // opened is closed.
        if (h != NOFILE) fileclose(h);
    }
    FileHandle h = NOFILE;
    // RO.TXT resolves to the read-only ro.txt, so creating it is refused. Neither a second file
    // nor an emptied old one may result.
    EXPECT_EQ(filecreate(dir.file("RO.TXT"), h), DOS_ACCESS_DENIED);
    EXPECT_EQ(readtext(dir.file("ro.txt")), "keep");
}

TEST(FileCreate, ReplacesAFileWhoseNameMatchesInAnotherCase) {
    TempDir dir;
    writetext(dir.file("out.vgf"), "old contents");
    FileHandle h = NOFILE;
    // The create must empty the file it finds: the old text is longer than the new, so leftover
    // bytes would show in the comparison.
    ASSERT_EQ(filecreate(dir.file("OUT.VGF"), h), DOS_OK);
    std::uint32_t put = 0;
    ASSERT_EQ(filewrite(h, "new", 3, put), DOS_OK);
    fileclose(h);
    EXPECT_EQ(readtext(dir.file("out.vgf")), "new");
    EXPECT_FALSE(fileexists(dir.file("OUT.VGF")));
}

TEST(FileWrite, FullDiskGivesAShortCountNotAnError) {
    TempDir dir;
    // The size limit holds for a whole process, so it is set in a child and leaves the other tests
    // alone. The child ends through _exit, which runs no destructors, so the temporary folder
    // stays with the parent.
    pid_t pid = fork();
    if (pid == 0) {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileHandle h = NOFILE;
        if (filecreate(dir.file("big"), h) != DOS_OK) _exit(2);
        static char data[10000];
        std::uint32_t put = 0;
        int code = filewrite(h, data, sizeof data, put);
        // Of 10000 bytes only the 4096 below the limit fit, and the call must still report DOS_OK.
        // Exit status 2 means the file could not be created, 1 a wrong code or count.
        _exit(code == DOS_OK && put == 4096 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A write that starts at the limit raises SIGXFSZ, which ends a process by default, so a
    // normal exit is checked before the status.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FileStamp, PacksTheFatDateAndTime) {
    EXPECT_EQ(packdosstamp(1980, 1, 1, 0, 0, 0), 0x00210000u);
    // The date is (2026 - 1980) * 512 + 12 * 32 + 20 = 23956 in the high word. The time is 6 *
    // 2048 + 5 * 32 + 25 / 2 = 12460 in the low word, so odd seconds are rounded down. Years
    // before 1980 do not fit and give 0.
    EXPECT_EQ(packdosstamp(2026, 12, 20, 6, 5, 25), (23956u << 16) | 12460u);
    EXPECT_EQ(packdosstamp(1979, 12, 31, 23, 59, 59), 0u);

    TempDir dir;
    FileHandle h = NOFILE;
    ASSERT_EQ(filecreate(dir.file("f"), h), DOS_OK);
    std::uint32_t stamp = 0;
    ASSERT_EQ(filestamp(h, stamp), DOS_OK);
    // The high word holds the date, so this only asks that the new file is stamped 2020 or later,
    // which needs a roughly correct system clock.
    EXPECT_GT(stamp >> 16, (2020u - 1980u) * 512u);
    fileclose(h);
}

TEST(FileTruncate, CutsAtTheCurrentPosition) {
    TempDir dir;
    writetext(dir.file("f"), "0123456789");
    FileHandle h = NOFILE;
    ASSERT_EQ(fileopen(dir.file("f"), OpenMode::readwrite, h), DOS_OK);
    // The position is the only length the truncation gets: after the seek to 4 the bytes 0123
    // remain.
    ASSERT_EQ(fileseek(h, 4), DOS_OK);
    ASSERT_EQ(filetruncate(h), DOS_OK);
    std::uint64_t length = 0;
    ASSERT_EQ(filelength(h, length), DOS_OK);
    EXPECT_EQ(length, 4u);
    fileclose(h);
}
