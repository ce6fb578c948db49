// A library cut short inside a member, through every reader: HOARD's listing,
// extraction and removal, qvg's info, show and cat, and the toolkit's loads
// all give the same damage line, and a failure (HOARD and qvg: status 2).
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/cli.h"
#include "toolkit/blocks.h"
#include "toolkit/library.h"

TEST(DamagedLibrary, AMemberLostPastTheCutIsDamageWhereverItIsLookedFor) {
    TempDir dir;
    writetext(dir.file("A.BLK"), std::string("\2\0\1\0\7\7", 6));
    writetext(dir.file("B.PAL"), std::string(768, '\1'));
    writetext(dir.file("C.BLK"), std::string("\1\0\1\0\5", 5));
    RunOptions inside{dir.path(), 0, {}};
    ASSERT_EQ(runprogram(HOARD_PATH, {"GAME.LIB", "+A.BLK", "+B.PAL", "+C.BLK"}, inside).status, 0);
    for (const char* name : {"A.BLK", "B.PAL", "C.BLK"}) std::filesystem::remove(dir.file(name));
    // Cut inside B.PAL: 100 of its 768 bytes stay, C.BLK lies past the cut.
    std::filesystem::resize_file(dir.file("GAME.LIB"), 21 + 19 + 6 + 19 + 100);
    const std::string damage = "Library file is damaged: member B.PAL is cut short, 100 of 768 bytes are there.";
    auto says = [&](const RunResult& run, const std::string& what) {
        EXPECT_EQ(run.status, 2) << what << "\n" << run.out << run.err;
        EXPECT_NE((run.out + run.err).find(damage), std::string::npos) << what << "\n" << run.out << run.err;
    };
    says(runprogram(HOARD_PATH, {"GAME.LIB"}, inside), "HOARD listing");
    says(runprogram(HOARD_PATH, {"GAME.LIB", "*C.BLK"}, inside), "HOARD extract");
    says(runprogram(HOARD_PATH, {"GAME.LIB", "-C.BLK"}, inside), "HOARD remove");
    says(runprogram(HOARD_PATH, {"GAME.LIB", "*C.*"}, inside), "HOARD extract by pattern");
    EXPECT_FALSE(fileexists(dir.file("C.BLK")));
    RunResult info = runprogram(QVG_PATH, {"info", "GAME.LIB"}, inside);
    EXPECT_EQ(info.status, 2);
    EXPECT_EQ(info.out.substr(0, info.out.find('\n')), "library: 2 members, no password");
    EXPECT_NE(info.out.find("damaged: member B.PAL is cut short, 100 of 768 bytes are there\n"), std::string::npos);
    says(runprogram(QVG_PATH, {"show", "GAME.LIB:C.BLK", "-o", "c.png"}, inside), "qvg show");
    says(runprogram(QVG_PATH, {"show", "GAME.LIB:B.PAL", "-o", "c.png"}, inside), "qvg show of the cut member");
    says(runprogram(QVG_PATH, {"cat", "GAME.LIB", "C.BLK"}, inside), "qvg cat");
    says(runprogram(QVG_PATH, {"info", "GAME.LIB:C.BLK"}, inside), "qvg info of a member");
    EXPECT_FALSE(fileexists(dir.file("c.png")));

    setlibfile(dir.file("GAME.LIB").c_str());
    setloadfailure(LOAD_RETURNS);
    EXPECT_EQ(loadblock("C.BLK"), nullptr);
    EXPECT_EQ(loaderrorcode(), LOAD_CUT_SHORT);
    EXPECT_EQ(loaderror(), damage);
    EXPECT_EQ(lib2buf("B.PAL"), nullptr);
    EXPECT_EQ(loaderror(), damage);
    Block* whole = loadblock("A.BLK");  // before the cut, still whole
    EXPECT_NE(whole, nullptr);
    releaseblock(whole);
    setloadfailure(LOAD_EXITS);
    releaselibfile();
}
