// Run as a user without write permission to the sources (root's files, mode
// 0644): sources are only read, and files that are written keep their checks.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"
#include "tests/qvg/fixtures.h"
#include "tests/support/asroot.h"
#include "tests/support/cli.h"

namespace {

// The path is absolute because the runs start in a temporary directory. The file is read where the
// system installed it, as a source the test does not create.
const std::string CONSOLE_FONT = "/usr/share/consolefonts/Lat15-VGA16.psf.gz";

// A directory the user nobody owns, holding root's read-only sources, and
// copies of the programs nobody runs in a directory it may enter: the build
// tree may lie in a folder only its owner enters (a home of mode 0700).
struct NobodysDir {
    // Working directory of the runs. The constructor gives it to nobody, so a run can create files
    // here, while files placed by rootfile stay root's.
    TempDir dir;
    TempDir programs;
    uid_t uid = 0;
    NobodysDir() {
        // Others may enter and read but not write: nobody can start the copies but cannot change
        // them.
        chmod(programs.path().c_str(), 0755);
        const passwd* nobody = getpwnam("nobody");
        // An EXPECT does not leave the constructor, so the test below is still needed before
        // nobody is dereferenced. Without the account uid stays 0.
        EXPECT_NE(nobody, nullptr);
        if (nobody) {
            uid = nobody->pw_uid;
            EXPECT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
    }
    // The test process writes the file as root, which makes root its owner. The mode is set
    // explicitly so that the umask cannot take away others' right to read.
    void rootfile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        writebytes(dir.file(name), bytes);
        chmod(dir.file(name).c_str(), 0644);
    }
    RunResult run(const std::string& program, const std::vector<std::string>& args) const {
        RunOptions options;
        options.cwd = dir.path();
        const std::string copy = programs.file(std::filesystem::path(program).filename());
        // The first run of a program copies it and later runs use that copy; copy_file would throw
        // on a file that already exists.
        if (!fileexists(copy)) std::filesystem::copy_file(program, copy);
        return runprogramas(copy, args, options, {.environment = {}, .user = "nobody"});
    }
};

TEST(ReadOnlySource, IsAddedConvertedAndListedByAUserWhoMayNotWriteIt) {
    // The body needs root, to chown the directory and to start programs as nobody.
    if (rantestasroot()) return;
    NobodysDir place;
    place.rootfile("sprites.spr", fixturesprites());
    place.rootfile("pic.cel", fixturecel());
    place.rootfile("list.txt", tobytes("+sprites.spr\n"));
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string made;  // the file the run writes
    } cases[] = {
        {HOARD_PATH, {"N.LIB", "+" + CONSOLE_FONT}, "N.LIB"},
        {HOARD_PATH, {"L.LIB", "@list.txt"}, "L.LIB"},
        {GLYPHMILL_PATH, {"sprites.spr", "OUT.VGF"}, "OUT.VGF"},
        {TILESNAP_PATH, {"pic", "out"}, "out.BLK"},
        {QVG_PATH, {"font", CONSOLE_FONT, "FONT.VGF"}, "FONT.VGF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        RunResult r = place.run(c.program, c.args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(r.out.find("Access denied"), std::string::npos) << r.out;
        struct stat st {};
        // If the output is missing, st keeps its zeros, and the owner check below fails as well.
        EXPECT_EQ(stat(place.dir.file(c.made).c_str(), &st), 0);
        // Proves that the run really was nobody's: root passes permission bits, so a run as root
        // would show nothing about read-only sources.
        EXPECT_EQ(st.st_uid, place.uid);  // made by nobody
    }
    // Lists the libraries made in the loop above, so it has to come after it.
    RunResult list = place.run(HOARD_PATH, {"N.LIB"});
    // The stored name is upper case with eight characters and three: Lat15-VGA16.psf.gz becomes
    // LAT15-VG.PSF.
    EXPECT_NE(list.out.find("Filename : LAT15-VG.PSF"), std::string::npos) << list.out;
    RunResult listed = place.run(HOARD_PATH, {"L.LIB"});
    EXPECT_NE(listed.out.find("Filename : SPRITES.SPR"), std::string::npos) << listed.out;
}

TEST(ReadOnlySource, FilesThatAreWrittenStillNeedWritePermission) {
    if (rantestasroot()) return;
    NobodysDir place;
    const std::vector<std::uint8_t> old = tobytes("root's file");
    place.rootfile("sprites.spr", fixturesprites());
    place.rootfile("pic.cel", fixturecel());
    // The outputs exist already and are root's. As nobody owns the directory, the system would let
    // a run rename a new file over them, so the mode of the old file has to be respected by the
    // program itself.
    for (const char* name : {"OUT.VGF", "out.BLK", "OUT.CEL"}) place.rootfile(name, old);
    const std::vector<std::uint8_t> library = librarybytes(5, "", {{"Z.TXT", "zulu"}});
    place.rootfile("GAME.LIB", library);
    writetext(place.dir.file("A.TXT"), "alpha");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {GLYPHMILL_PATH, {"sprites.spr", "OUT.VGF"}, "Cannot create font file."},
        {TILESNAP_PATH, {"pic", "out"}, "Runtime error 005 at 0005:0001."},
        {HOARD_PATH, {"GAME.LIB", "+A.TXT"}, "File A.TXT not added: Access denied."},
        {QVG_PATH, {"cel", "pic.png", "OUT.CEL"}, ""},
    };
    writebytes(place.dir.file("pic.blk"), fixtureblock());
    writebytes(place.dir.file("pic.pal"), fixturepalette());
    RunOptions options;
    options.cwd = place.dir.path();
    // Made by the test's own user, before the loop. Without pic.png the qvg case would fail for
    // want of its source and not for the permission, hence the ASSERT.
    ASSERT_EQ(runprogram(QVG_PATH, {"show", "pic.blk", "-o", "pic.png"}, options).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        RunResult r = place.run(c.program, c.args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;
    }
    for (const char* name : {"OUT.VGF", "out.BLK", "OUT.CEL"}) EXPECT_EQ(readbytes(place.dir.file(name)), old) << name;
    EXPECT_EQ(readbytes(place.dir.file("GAME.LIB")), library);
}

// Root's library, which others may read: they list it and take members out.
TEST(ReadOnlySource, AnotherUsersLibraryIsListedAndExtractedFrom) {
    if (rantestasroot()) return;  // links and libraries of other owners
    NobodysDir place;
    place.rootfile("GAME.LIB", librarybytes(5, "", {{"A.TXT", "alpha"}}));
    RunResult list = place.run(HOARD_PATH, {"GAME.LIB"});
    EXPECT_EQ(list.status, 0) << list.out;
    EXPECT_NE(list.out.find("Filename : A.TXT"), std::string::npos) << list.out;
    RunResult extract = place.run(HOARD_PATH, {"GAME.LIB", "*A.TXT"});
    EXPECT_EQ(extract.status, 0) << extract.out;
    EXPECT_EQ(readtext(place.dir.file("A.TXT")), "alpha");
    // Extraction creates A.TXT in nobody's directory and must leave the library's bytes alone.
    EXPECT_EQ(readbytes(place.dir.file("GAME.LIB")), librarybytes(5, "", {{"A.TXT", "alpha"}}));
}

}  // namespace
