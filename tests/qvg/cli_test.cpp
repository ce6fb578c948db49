// qvg run as a program: show on files and library members, info, cat, help
// and the one-line errors.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/qvg/fixtures.h"
#include "tests/support/cli.h"

namespace {

// Both paths come from macros that this file does not define. As std::string they go straight to
// runprogram.
const std::string QVG = QVG_PATH;
const std::string HOARD = HOARD_PATH;

std::string golden(const std::string& name) { return std::string(QVG_GOLDEN_DIR) + "/" + name + ".png"; }

// The PNG at path shows the same picture as the golden one.
void expectsamepicture(const std::string& path, const std::string& name) {
    // The two files are compared after decoding, so a different compression of the same picture
    // still passes, while a changed size, palette entry or index does not.
    DecodedPng want, got;
    // A failed ASSERT returns from this helper alone. The calling test records the failure and
    // goes on with its next case.
    ASSERT_TRUE(decodepng(readbytes(golden(name)), want));
    ASSERT_TRUE(decodepng(readbytes(path), got)) << path;
    EXPECT_EQ(got.width, want.width) << name;
    EXPECT_EQ(got.height, want.height) << name;
    EXPECT_EQ(got.colours, want.colours) << name;
    // Compared inside EXPECT_TRUE so that a mismatch reports the name and not the contents of two
    // pixel arrays.
    EXPECT_TRUE(got.pixels == want.pixels) << name;
}

// Fails with one line on standard error that names the file, and nothing on standard output.
void expectfailure(const RunResult& run, const std::string& named, const std::string& what) {
    EXPECT_EQ(run.status, 1) << what;
    EXPECT_EQ(run.out, "") << what;
    // Exactly one newline: a message without its final newline (count 0) fails here just as one
    // spread over two lines (count 2) does.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
    EXPECT_NE(run.err.find(named), std::string::npos) << what << ": " << run.err;
}

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// freshly written files. The programs run inside that folder, which is why the tests pass bare
// file names and expect the same bare names back in the messages.
class QvgCommand : public ::testing::Test {
protected:
    TempDir dir;
    RunResult qvg(const std::vector<std::string>& args) { return runprogram(QVG, args, RunOptions{dir.path(), 0, {}}); }
    void SetUp() override {
        writebytes(dir.file("hero.spr"), fixturesprites());
        writebytes(dir.file("small.vgf"), fixturefont());
        writebytes(dir.file("Tile.BLK"), fixtureblock());
        writebytes(dir.file("tile.pal"), fixturepalette());  // beside the block, in another case
        // No lone.pal is written. The palettes that do lie in the folder have other names, and
        // show is expected not to borrow them.
        writebytes(dir.file("lone.blk"), fixtureblock());
        writebytes(dir.file("colours.pal"), fixturepalette());
        writebytes(dir.file("picture.cel"), fixturecel());
        // The password is stored as "Secret" while the tests give secret, SECRET and SeCrEt, so
        // its letter case must not matter. TILE.PAL is the one palette here: it matches TILE.BLK
        // by name and serves LONE.BLK for want of another.
        writebytes(dir.file("game.lib"),
                   fixturelibrary({{"HERO.SPR", fixturesprites()}, {"TILE.BLK", fixtureblock()},
                                   {"TILE.PAL", fixturepalette()}, {"LONE.BLK", fixtureblock()}},
                                  "Secret"));
        // Two palettes, neither named after LONE.BLK: with no single candidate, show must fall
        // back to the default colours instead of picking one.
        writebytes(dir.file("plain.lib"), fixturelibrary({{"LONE.BLK", fixtureblock()}, {"TWO.PAL", fixturepalette()},
                                                          {"THREE.PAL", fixturepalette()}}, "Secret"));
    }
};

TEST_F(QvgCommand, ShowDrawsEveryKindAsItsGoldenPicture) {
    const struct {
        std::vector<std::string> args;
        std::string golden;
        std::string note = "";  // on standard error: where a block's colours came from
    } cases[] = {
        {{"show", "hero.spr", "-o", "a.png"}, "sprites"},
        {{"show", "SMALL.VGF", "-o", "a.png"}, "font"},
        {{"show", "tile.blk", "-o", "a.png"}, "block", "qvg show: tile.blk: colours from tile.PAL\n"},
        {{"show", "lone.blk", "-o", "a.png"}, "block-default",
         "qvg show: lone.blk: no palette found: in the default mode 13h colours\n"},
        {{"show", "lone.blk", "--palette", "colours.pal", "-o", "a.png"}, "block"},
        {{"show", "colours.pal", "--output=a.png"}, "palette"},
        {{"show", "picture.cel", "-o", "a.png"}, "cel"},
        {{"show", "picture.cel", "--scale", "3", "-o", "a.png"}, "cel-scale3"},
        {{"show", "--as", "CEL", "picture.cel", "-o", "a.png"}, "cel"},
        {{"show", "game.lib:hero.spr", "--password", "secret", "-o", "a.png"}, "sprites"},
        {{"show", "game.lib:Tile.blk", "--password", "SECRET", "-o", "a.png"}, "block",
         "qvg show: game.lib:Tile.blk: colours from game.lib:TILE.PAL\n"},  // TILE.PAL beside it
        // The library's only palette serves every block in it.
        {{"show", "game.lib:lone.blk", "--password", "secret", "-o", "a.png"}, "block",
         "qvg show: game.lib:lone.blk: colours from game.lib:TILE.PAL\n"},
        {{"show", "plain.lib:lone.blk", "--password", "secret", "-o", "a.png"}, "block-default",
         "qvg show: plain.lib:lone.blk: no palette found: in the default mode 13h colours\n"},
        {{"show", "plain.lib:lone.blk", "--palette", "game.lib:tile.pal", "--password", "secret", "-o", "a.png"},
         "block"},
    };
    for (const auto& c : cases) {
        // All rows write a.png. Without the removal, a run that exits with 0 but writes nothing
        // could pass on the picture of the row before.
        std::filesystem::remove(dir.file("a.png"));
        RunResult run = qvg(c.args);
        ASSERT_EQ(run.status, 0) << c.args[1] << ": " << run.err;
        // The streams are joined, so a row with an empty note requires silence on both.
        EXPECT_EQ(run.out + run.err, c.note);
        expectsamepicture(dir.file("a.png"), c.golden);
    }
    // Without -o the picture goes beside the working directory's other files, named after FILE.
    ASSERT_EQ(qvg({"show", "hero.spr"}).status, 0);
    // The default name is the whole file name plus .png: hero.spr gives hero.spr.png, not
    // hero.png.
    expectsamepicture(dir.file("hero.spr.png"), "sprites");
    ASSERT_EQ(qvg({"show", "game.lib:tile.pal", "--password", "secret"}).status, 0);
    // For a member the library part is dropped: game.lib:tile.pal gives tile.pal.png.
    expectsamepicture(dir.file("tile.pal.png"), "palette");
    // An output of "-" sends the PNG to standard output. The std::string that catches it can hold
    // the zero bytes a PNG contains.
    RunResult piped = qvg({"show", "picture.cel", "-o", "-"});
    writetext(dir.file("piped.png"), piped.out);
    expectsamepicture(dir.file("piped.png"), "cel");
}

TEST_F(QvgCommand, ErrorsAreOneLineNamingTheFileAndLeaveNoPicture) {
    // Plain text with no picture format in it, for the row that expects an unknown kind of file.
    writetext(dir.file("notes.txt"), "just words\n");
    const struct {
        std::vector<std::string> args;
        // Searched for as a substring of the error line, so a row gives just the part that matters
        // to it.
        std::string named;
    } cases[] = {
        {{"show", "missing.spr", "-o", "a.png"}, "missing.spr: no such file"},
        {{"show", "notes.txt", "-o", "a.png"}, "notes.txt: not a file qvg knows"},
        {{"show", "game.lib", "-o", "a.png"}, "game.lib: a library"},
        {{"show", "game.lib:hero.spr", "-o", "a.png"}, "game.lib: the library has a password"},
        {{"show", "game.lib:hero.spr", "--password", "wrong", "-o", "a.png"}, "game.lib: wrong password"},
        {{"show", "game.lib:villain.spr", "--password", "secret", "-o", "a.png"}, "no member villain.spr"},
        {{"show", "hero.spr", "--scale", "99", "-o", "a.png"}, "--scale"},
        {{"show", "hero.spr", "--as", "teapot", "-o", "a.png"}, "unknown kind teapot"},
        {{"show", "hero.spr", "--bogus", "-o", "a.png"}, "unknown option --bogus"},
        {{"show", "hero.spr", "-o", "nodir/a.png"}, "nodir/a.png"},
        {{"show", "lone.blk", "--palette", "none.pal", "-o", "a.png"}, "none.pal"},
        {{"info", "missing.spr"}, "missing.spr"},
        {{"cat", "game.lib", "villain.spr", "--password", "secret"}, "game.lib: no member villain.spr"},
        {{"cat", "game.lib", "hero.spr"}, "game.lib: the library has a password"},
        {{"cat", "game.lib"}, "give LIB.LIB and MEMBER"},
        {{"help", "teapot"}, "no subcommand teapot"},
        {{"teapot"}, "no subcommand teapot"},
        {{"view", "hero.spr"}, "qvg view"},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& arg : c.args) what += arg + " ";
        expectfailure(qvg(c.args), c.named, what);
        // Nothing in this test creates a.png, so unlike the golden test it needs no removal
        // between rows: one that appears was left by a failing run.
        EXPECT_FALSE(fileexists(dir.file("a.png"))) << what;
    }
}

TEST_F(QvgCommand, InfoListsLibraryMembersAsHoardDoes) {
    // Without the password the member count is still shown, and the reason for the absent listing
    // goes to standard output along with it.
    RunResult locked = qvg({"info", "game.lib"});
    EXPECT_EQ(locked.out,
              "library: 4 members, with a password\n"
              "members not listed: give the library's password with --password\n");
    EXPECT_EQ(qvg({"info", "game.lib", "--password", "nope"}).out,
              "library: 4 members, with a password\nmembers not listed: wrong password\n");
    RunResult info = qvg({"info", "game.lib", "--password", "SeCrEt"});
    ASSERT_EQ(info.status, 0) << info.err;
    // HOARD takes the password as an argument that starts with #, here again in another case than
    // the stored one.
    RunResult hoard = runprogram(HOARD, {"game.lib", "#secret"}, RunOptions{dir.path(), 0, {}});
    // HOARD's banner comes first; from "Searching" on the two listings are the same lines.
    const std::string listing = hoard.out.substr(hoard.out.find("Searching"));
    // If "Searching" is absent from either output, find returns npos and substr throws
    // std::out_of_range, which fails the test instead of comparing two empty strings.
    EXPECT_EQ(info.out.substr(info.out.find("Searching")), listing);
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "library: 4 members, with a password");

    // With two files each report is headed by its file's name; the single member below gets no
    // heading. Slots are listed by their own numbers (1, 7, 199), and the empty ones between them
    // are left out.
    RunResult block = qvg({"info", "tile.blk", "hero.spr"});
    EXPECT_EQ(block.status, 0);
    EXPECT_EQ(block.out,
              "tile.blk:\nblock: 11 x 7 pixels\nhero.spr:\nsprite file: 3 slots in use\nslot 1: 5 x 4\n"
              "slot 7: 12 x 9\nslot 199: 3 x 14\n");
    RunResult member = qvg({"info", "game.lib:tile.blk", "--password", "secret"});
    EXPECT_EQ(member.out, "block: 11 x 7 pixels\n");
}

TEST_F(QvgCommand, CatWritesTheMembersBytes) {
    RunResult cat = qvg({"cat", "GAME.LIB", "tile.blk", "--password", "secret"});
    ASSERT_EQ(cat.status, 0) << cat.err;
    const Bytes block = fixtureblock();
    // Built from the iterators, not from a C string, so zero bytes in the block are compared too.
    EXPECT_EQ(cat.out, std::string(block.begin(), block.end()));
    RunOptions full{dir.path(), 0, {}};
    // On Linux every write to /dev/full fails with "no space left on device", which gives a full
    // disk without having to fill one.
    full.stdoutpath = "/dev/full";
    // A member smaller than the output's buffer fails at the flush: said as
    // a write of that library's member, like a larger one failing as it goes.
    RunResult nospace = runprogram(QVG, {"cat", "game.lib", "hero.spr", "--password", "secret"}, full);
    EXPECT_EQ(nospace.status, 1);
    EXPECT_EQ(nospace.err, "qvg cat: game.lib: cannot write standard output\n");
}

TEST_F(QvgCommand, HelpExplainsEverySubcommand) {
    RunResult overview = qvg({"--help"});
    EXPECT_EQ(overview.status, 0);
    // The spaces around the name make the overview match a listed entry and not a longer word that
    // contains it.
    for (const char* sub : {"show", "view", "info", "cat", "sprites", "block", "cel", "palette", "font"}) {
        EXPECT_NE(overview.out.find(std::string("  ") + sub + " "), std::string::npos) << sub;
        RunResult help = qvg({"help", sub});
        EXPECT_EQ(help.status, 0);
        // rfind with position 0 can match only at the very start, so this checks that the help
        // begins with the usage line.
        EXPECT_EQ(help.out.rfind(std::string("usage: qvg ") + sub, 0), 0u) << help.out;
        EXPECT_EQ(qvg({sub, "--help"}).out, help.out);
    }
    for (const char* option : {"--scale", "--as", "--palette", "--password", "-o"})
        EXPECT_NE(qvg({"help", "show"}).out.find(option), std::string::npos) << option;
    RunResult version = qvg({"--version"});
    EXPECT_EQ(version.out, "qvg 1.0\n");
    EXPECT_EQ(version.status, 0);
    // With no arguments the usage goes to standard error with status 1, while --help above
    // succeeds and prints to standard output.
    RunResult bare = qvg({});
    EXPECT_EQ(bare.status, 1);
    EXPECT_NE(bare.err.find("usage: qvg"), std::string::npos);
}

}  // namespace
