// The README's art pipeline as written: its Makefile fragment run by make on
// real pictures, a failing step that leaves no library make trusts, and the
// library's picture as qvg shows it and as a game on the toolkit draws it.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/pc/video.h"
#include "tests/qvg/fixtures.h"
#include "tests/support/cli.h"
#include "toolkit/blocks.h"
#include "toolkit/graphics.h"
#include "toolkit/library.h"
#include "toolkit/sound.h"

namespace fs = std::filesystem;

namespace {

// The make block of the README's pipeline section, as it stands there.
std::string readmefragment() {
    std::ifstream in(QVG_README);
    std::stringstream text;
    text << in.rdbuf();
    const std::string readme = text.str();
    const std::size_t section = readme.find("## An art pipeline");
    const std::size_t start = readme.find("```make\n", section);
    const std::size_t end = readme.find("```\n", start + 8);
    if (section == std::string::npos || start == std::string::npos || end == std::string::npos) return "";
    return readme.substr(start + 8, end - start - 8);
}

class Pipeline : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.file("art"));
        fs::create_directories(dir.file("sound"));
        fs::create_directories(dir.file("bin"));
        fs::copy_file("/usr/share/pixmaps/debian-logo.png", dir.file("art/bg.png"));
        fs::copy_file("/usr/share/icons/Adwaita/48x48/legacy/applications-games.png", dir.file("art/pad.png"));
        fs::copy_file("/usr/share/sounds/sound-icons/cembalo-1.wav", dir.file("sound/HIT.WAV"));
        writetext(dir.file("Makefile"), readmefragment());
        for (const char* program : {QVG_PATH, HOARD_PATH})
            fs::create_symlink(program, dir.file("bin") + "/" + fs::path(program).filename().string());
    }
    // make in the folder, with the programs first in PATH (a HOARD there of
    // our own when given).
    RunResult make(const std::string& hoard = "") {
        std::string path = dir.file("bin");
        if (!hoard.empty()) {
            fs::create_directories(dir.file("failing"));
            writetext(dir.file("failing/HOARD"), hoard);
            fs::permissions(dir.file("failing/HOARD"), fs::perms::owner_all);
            path = dir.file("failing") + ":" + path;
        }
        return runprogramas("/usr/bin/make", {"-s"}, RunOptions{dir.path(), 0, {}},
                            RunAs{{"PATH=" + path + ":/usr/bin:/bin"}, ""});
    }
    TempDir dir;
};

}  // namespace

TEST_F(Pipeline, AFailedPackLeavesNoLibraryThatMakeTrusts) {
    ASSERT_NE(readmefragment(), "");
    // HOARD packs the first two files, then fails, as a full disk would stop it.
    const std::string failing = "#!/bin/sh\n\"" HOARD_PATH "\" \"$1\" \"$2\" \"$3\" >/dev/null\nexit 2\n";
    RunResult failed = make(failing);
    EXPECT_NE(failed.status, 0);
    EXPECT_FALSE(fileexists(dir.file("GAME.LIB")));
    EXPECT_NE(make(failing).status, 0) << "make took a half-packed library as up to date";
    EXPECT_FALSE(fileexists(dir.file("GAME.LIB")));

    RunResult built = make();
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    const Bytes library = readbytes(dir.file("GAME.LIB"));
    RunResult listing = runprogram(HOARD_PATH, {"GAME.LIB"}, RunOptions{dir.path(), 0, {}});
    for (const char* member : {"BG.BLK", "PAD.BLK", "ART.PAL", "HIT.WAV"})
        EXPECT_NE(listing.out.find("Filename : " + std::string(member)), std::string::npos) << listing.out;

    // A change that fails to pack keeps the old library, and make knows it is out of date.
    fs::last_write_time(dir.file("art/pad.png"), fs::last_write_time(dir.file("GAME.LIB")) + std::chrono::seconds(5));
    EXPECT_NE(make(failing).status, 0);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), library);
    EXPECT_EQ(runprogramas("/usr/bin/make", {"-q", "GAME.LIB"}, RunOptions{dir.path(), 0, {}},
                           RunAs{{"PATH=" + dir.file("bin") + ":/usr/bin:/bin"}, ""})
                  .status,
              1);

    // The palette keeps the sixteen text colours where the default has them.
    Palette defaults{}, art{};
    videodefaultdac(defaults.data());
    ASSERT_EQ(loadpalette(dir.file("ART.PAL").c_str(), art), 1);
    EXPECT_TRUE(std::equal(art.begin(), art.begin() + 48, defaults.begin()));
}

TEST_F(Pipeline, QvgShowsALibraryPictureAsTheGameDrawsIt) {
    ASSERT_EQ(make().status, 0);
    RunResult shown = runprogram(QVG_PATH, {"show", "GAME.LIB:BG.BLK", "-o", "shown.png"}, RunOptions{dir.path(), 0, {}});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "qvg show: GAME.LIB:BG.BLK: colours from GAME.LIB:ART.PAL\n");

    // The game: the palette and the block out of the library, drawn, saved.
    setdisplaydefault(0);
    graphicsmode();
    setlibfile(dir.file("GAME.LIB").c_str());
    Palette palette{};
    ASSERT_EQ(loadpalette("ART.PAL", palette), 1);
    setdacrange(0, 255, palette.data());
    Block* picture = loadblock("BG.BLK");
    ASSERT_NE(picture, nullptr);
    drawblock(0, 0, picture, 0);
    Sample hit{};
    EXPECT_TRUE(loadsample("HIT.WAV", &hit)) << sampleerror();
    EXPECT_EQ(hit.rate, 16000u);
    ASSERT_TRUE(savescreen(dir.file("game.png").c_str()));
    textmode();
    releasesample(&hit);
    releaselibfile();

    DecodedPng show, game;
    ASSERT_TRUE(decodepng(readbytes(dir.file("shown.png")), show));
    ASSERT_TRUE(decodepng(readbytes(dir.file("game.png")), game));
    ASSERT_EQ(show.width, blockwidth(picture));
    ASSERT_EQ(show.height, blockheight(picture));
    releaseblock(picture);
    // The same colours, entry by entry, and the same pixels where the block lies.
    ASSERT_GE(game.colours.size(), show.colours.size());
    EXPECT_TRUE(std::equal(show.colours.begin(), show.colours.end(), game.colours.begin()));
    for (int y = 0; y < show.height; ++y)
        ASSERT_TRUE(std::equal(show.pixels.begin() + y * show.width, show.pixels.begin() + (y + 1) * show.width,
                               game.pixels.begin() + y * game.width))
            << "row " << y;
}
