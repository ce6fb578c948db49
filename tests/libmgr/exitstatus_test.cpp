// HOARD's exit status: what the run came to, the most serious outcome when
// there were several.
#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

TEST(ExitStatus, TellsWhatTheRunCameTo) {
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        // Every command did what it said; a listing.
        {{"GAME.LIB"}, 0},
        {{"GAME.LIB", "+NEW.TXT", "*A.TXT", "-A.TXT", "#x"}, 0},
        {{"GAME.LIB", "+N*.TXT"}, 0},
        {{"ART/NEW.LIB", "+ART/*.*"}, 0},  // the library itself among the matches is no fault
        // A command did nothing.
        {{"GAME.LIB", "+NOSUCH.SPR"}, 3},
        {{"GAME.LIB", "+NODIR/X.SPR"}, 3},
        {{"GAME.LIB", "+*.ZIP"}, 3},
        {{"GAME.LIB", "+OLD.TXT"}, 3},  // already in the library
        {{"GAME.LIB", "+spritesheet1.png", "+spritesheet2.png"}, 3},
        {{"GAME.LIB", "-NOSUCH"}, 3},
        {{"GAME.LIB", "*NOSUCH"}, 3},
        {{"GAME.LIB", "-*NOSUCH"}, 3},
        {{"GAME.LIB", "*-NOSUCH"}, 3},
        {{"GAME.LIB", "-?*.ZIP"}, 3},
        {{"GAME.LIB", "**.ZIP"}, 3},
        {{"GAME.LIB", "*-?*.ZIP"}, 3},
        {{"GAME.LIB", "-$"}, 3},
        {{"GAME.LIB", "@NOSUCH.LST"}, 3},
        {{"GAME.LIB", "@MISSING.LST"}, 3},  // a list file whose command finds nothing
        {{"GAME.LIB", "+GAME.LIB"}, 3},
        {{"GAME.LIB", "+"}, 3},
        {{"NOSUCH.LIB"}, 3},
        // The password refused: no command runs.
        {{"SECRET.LIB"}, 1},
        {{"SECRET.LIB", "#wrong", "-NOSUCH", "+SUB"}, 1},
        {{"SECRET.LIB", "#open", "-NOSUCH"}, 3},
        // An operation failed.
        {{"GAME.LIB", "+SUB"}, 2},      // a folder does not open
        {{"GAME.LIB", "*BUSY.DAT"}, 2},  // a folder of the member's name
        {{"CUT.LIB"}, 2},                // the listing finds the library damaged
        // Mixed: the most serious wins, whatever the order.
        {{"GAME.LIB", "+NEW.TXT", "-NOSUCH"}, 3},
        {{"GAME.LIB", "-NOSUCH", "+NEW.TXT"}, 3},
        {{"GAME.LIB", "+SUB", "-NOSUCH"}, 2},
        {{"GAME.LIB", "-NOSUCH", "*BUSY.DAT", "+NEW.TXT"}, 2},
    };
    for (const Case& c : cases) {
        TempDir dir;
        writebytes(dir.file("GAME.LIB"),
                   librarybytes(8, "", {{"A.TXT", "a"}, {"OLD.TXT", "old"}, {"BUSY.DAT", "b"}, {"SPRITESH.PNG", "1"}}));
        writebytes(dir.file("SECRET.LIB"), librarybytes(8, "OPEN", {{"A.TXT", "a"}}));
        std::vector<std::uint8_t> cut = librarybytes(8, "", {{"A.TXT", "a"}, {"B.TXT", "bravo"}});
        cut.pop_back();
        writebytes(dir.file("CUT.LIB"), cut);
        writetext(dir.file("NEW.TXT"), "new");
        writetext(dir.file("OLD.TXT"), "old");
        writetext(dir.file("spritesheet1.png"), "1");
        writetext(dir.file("spritesheet2.png"), "2");
        writetext(dir.file("MISSING.LST"), "-NOSUCH\r\n");
        std::filesystem::create_directory(dir.file("SUB"));
        std::filesystem::create_directory(dir.file("art"));
        writetext(dir.file("art/one.dat"), "1");
        std::filesystem::create_directory(dir.file("BUSY.DAT"));
        RunResult run = hoard(dir, c.args);
        std::string shown;
        for (const std::string& arg : c.args) shown += " " + arg;
        EXPECT_EQ(run.status, c.status) << shown << "\n" << run.out;
    }
}

TEST(ExitStatus, AFileNameCutTo83SaysWhichMemberHoldsItsPlace) {
    TempDir dir;
    writetext(dir.file("spritesheet1.png"), "1");
    writetext(dir.file("spritesheet2.png"), "2");
    writetext(dir.file("SPRITESH.PNG"), "3");
    RunResult run = hoard(dir, {"ART.LIB", "+spritesheet1.png", "+spritesheet2.png", "+SPRITESH.PNG"});
    EXPECT_EQ(afterbanner(run),
              "Creating ART.LIB\n"
              "Adding file  SPRITESHEET1.PNG\n"
              "File SPRITESHEET2.PNG is stored as SPRITESH.PNG, which the library already holds.\n"
              "File SPRITESH.PNG exists in library.\n");
    EXPECT_EQ(run.status, 3);
}

}  // namespace
