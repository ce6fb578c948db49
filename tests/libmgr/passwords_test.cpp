// The library password: the access check at start and the +$, -$ and *$ commands.
#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

// The same seed builds each starting library and each expected one, so the byte comparisons also
// fail if an update writes the library back under a different seed.
constexpr std::int32_t SEED = -20000;

TEST(Password, ProtectedLibraryOpensOnlyWithItsPasswordInAnyCase) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(SEED, "SESAME", {{"A.TXT", "alpha"}}));
    writetext(dir.file("B.TXT"), "bravo");
    // The refused passwords are one character short (#sesam) and one character too long
    // (#SESAMEX), so a check that compared only the common prefix would fail here. The cases share
    // one library and run in order, so none of them may change it.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"GAME.LIB"}, 1, "Incorrect password entered. Access Denied!\n"},
        {{"GAME.LIB", "#sesam"}, 1, "Incorrect password entered. Access Denied!\n"},
        {{"GAME.LIB", "#SESAMEX", "+B.TXT"}, 1, "Incorrect password entered. Access Denied!\n"},
        {{"GAME.LIB", "#sEsAmE"}, 0,
         "Searching GAME.LIB\nFilename : A.TXT            Status :   0      Size : 5\n"
         "-------------------------------------------------------------\n"
         "Total Files : 1         Size of GAME.LIB : 45\n"},
        {{"GAME.LIB", "xsesame"}, 0, ""},  // accepted, but only a # asks for the listing
    };
    for (const Case& c : cases) {
        RunResult run = hoard(dir, c.args);
        // With one argument 1 % 1 is 0 and the library name labels a failure. With two or more the
        // index is 1, the password argument. A plain 1 would read past the end of the first case.
        EXPECT_EQ(run.status, c.status) << c.args[1 % c.args.size()];
        EXPECT_EQ(afterbanner(run), c.out) << c.args[1 % c.args.size()];
    }
    // One refused run also carried +B.TXT, so unchanged bytes show that access is denied before a
    // command can touch the library.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "SESAME", {{"A.TXT", "alpha"}}));

    RunResult update = hoard(dir, {"GAME.LIB", "#sesame", "+B.TXT"});
    EXPECT_EQ(afterbanner(update), "Updating GAME.LIB\nAdding file  B.TXT\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "SESAME", {{"A.TXT", "alpha"}, {"B.TXT", "bravo"}}));
}

TEST(Password, OnlyTheFirstFifteenCharactersCount) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(SEED, "", {}));
    // Of these twenty letters a to o are the first fifteen, and they are stored in upper case. The
    // cut is only a notice: the command still succeeds and the status stays 0.
    RunResult set = hoard(dir, {"GAME.LIB", "+$abcdefghijklmnopqrst"});
    EXPECT_EQ(afterbanner(set),
              "Updating GAME.LIB\nOnly the first 15 characters of the password count.\nPassword added.\n");
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "ABCDEFGHIJKLMNO", {}));
    // The password given for access is cut to fifteen characters too, so the trailing zzz does not
    // matter. The next run lacks the O, which lies within the fifteen, and is refused.
    EXPECT_EQ(hoard(dir, {"GAME.LIB", "#ABCDEFGHIJKLMNOzzz"}).status, 0);
    EXPECT_EQ(hoard(dir, {"GAME.LIB", "#ABCDEFGHIJKLMN"}).status, 1);

    // Down to three characters: positions 4 to 15 become blanks.
    RunResult shorter = hoard(dir, {"GAME.LIB", "#abcdefghijklmno", "*$xyz"});
    EXPECT_EQ(afterbanner(shorter), "Updating GAME.LIB\nPassword modified.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "XYZ", {}));
    EXPECT_EQ(hoard(dir, {"GAME.LIB", "#xyz"}).status, 0);
}

TEST(Password, CommandsFollowEachOtherWithinARun) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(SEED, "", {}));
    // Each command sees the password state left by the one before: none, none, ONE, still ONE,
    // THREE, none, none, FOUR, still FOUR. A refused command does not stop the ones after it.
    RunResult run = hoard(dir, {"GAME.LIB", "-$", "*$NEW", "+$one", "+$two", "*$three", "-$", "-$", "+$four", "*$"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Cannot delete password, none exists.\n"
              "Cannot modify password, none exists.\n"
              "Password added.\n"
              "Cannot add password, already exists.\n"
              "Password modified.\n"
              "Password removed.\n"
              "Cannot delete password, none exists.\n"
              "Password added.\n"
              "Cannot modify password, the new one is blank (-$ removes it).\n");
    // Five commands were refused here, yet the status is 3, so it is not a count of refusals.
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "FOUR", {}));
}

TEST(Password, TheFirstCommandIsFixedBeforeAnyCommandRuns) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(SEED, "", {}));
    writetext(dir.file("A.TXT"), "a");
    // No password at the start: parameter 2 is the first command even though it sets one.
    RunResult run = hoard(dir, {"GAME.LIB", "+$pw", "+A.TXT"});
    EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nPassword added.\nAdding file  A.TXT\n");
    // Protected at the start: parameter 2 is the password even after -$ removes it.
    RunResult next = hoard(dir, {"GAME.LIB", "#pw", "-$", "-A.TXT"});
    EXPECT_EQ(afterbanner(next), "Updating GAME.LIB\nPassword removed.\nRemoving file  A.TXT\n");
    // Both passes end where the library began: the password and A.TXT were each added by the first
    // run and removed by the second.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, "", {}));
}

// A password of blanks alone (or none at all) is no password: the command
// that would set it does nothing, says so and leaves the password as it was;
// blanks inside one count.
TEST(Password, ABlankOrEmptyPasswordIsRefusedAndTheOldOneStays) {
    struct Case {
        std::string before, list, out, after;
    } cases[] = {
        {"", "+$   \n", "Cannot add password, it is blank.\n", ""},
        {"", "+$\n", "Cannot add password, it is blank.\n", ""},
        {"SECRET", "*$  \n", "Cannot modify password, the new one is blank (-$ removes it).\n", "SECRET"},
        {"SECRET", "*$\n", "Cannot modify password, the new one is blank (-$ removes it).\n", "SECRET"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TempDir dir;
        writebytes(dir.file("GAME.LIB"), librarybytes(SEED, c.before, {}));
        // The second list line probes the state the refused command left: +$ succeeds only if
        // there is still no password.
        writetext(dir.file("p.lst"), c.list + "+$with blank\n");
        std::vector<std::string> args = {"GAME.LIB", "@p.lst"};
        // A password argument belongs only to a library that is protected at the start; otherwise
        // this position would be read as the first command.
        if (!c.before.empty()) args.insert(args.begin() + 1, "#" + c.before);
        RunResult run = hoard(dir, args);
        std::string added = c.before.empty() ? "Password added.\n" : "Cannot add password, already exists.\n";
        EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\n" + c.out + added);
        // In the unprotected cases the last command succeeds and the status is still 3, so a later
        // success does not clear an earlier refusal.
        EXPECT_EQ(run.status, 3);
        // For an unprotected library the probing +$ sets the final password, with its inner blank
        // kept. For a protected one the probe is refused and the old password must remain.
        std::string now = c.before.empty() ? "WITH BLANK" : c.after;
        EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(SEED, now, {}));
    }
}

}  // namespace
