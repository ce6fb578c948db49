/*
 * Checks DOS wildcard matching, first on plain strings and then on a real folder. The string tests
 * fix the rules for a name and its extension, and which part of a path may hold a wildcard. The
 * folder test then checks that a listing gives only names that the file layer would open as
 * regular files, in upper case and behind the folder text exactly as the caller wrote it.
 */
#include "platform/dos/dospattern.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/cli.h"

using namespace qvg::platform;

namespace {

struct PatternCase {
    const char* pattern;
    const char* name;
    bool matches;
};

TEST(DosMatch, NameAndExtensionAreMatchedSeparately) {
    const PatternCase cases[] = {
        {"*.*", "TITLE.SPR", true},
        {"*.*", "README", true},
        {"*.*", "A.B.C", true},
        {"*", "README", true},
        {"*", "TITLE.SPR", false},  // no extension in the pattern: none in the name
        {"*.", "README", true},
        {"*.SPR", "TITLE.SPR", true},
        {"*.SPR", "TITLE.SP", false},
        {"*.spr", "title.SPR", true},  // upper-cased on both sides
        {"A*.S?R", "ABC.SPR", true},
        {"A*.S?R", "A.SXR", true},
        {"A*.S?R", "A.SR", false},  // '?' takes none only at the end of a part
        {"A*.S?R", "B.SPR", false},
        {"A?", "A", true},  // '?' at the end: one character or none
        {"A?", "AB", true},
        {"A?", "ABC", false},
        {"A??.?", "A.", true},
        {"A??.?", "AXY.Z", true},
        {"A?C", "AC", false},
        {"?*.TXT", ".TXT", true},
        {"A*Z.TXT", "ABC.TXT", true},  // after '*' the rest of the part is not looked at
        {"*.T*", "X.TXT", true},
        {"*.T*", "X", false},
        {"LONGFILE?", "LONGFILENAME", true},  // both cut to 8 and 3
        {"LONGFILENAME.TEXT", "LONGFILEXYZ.TEX", true},
        {"????????.???", "ABCDEFGH.IJK", true},
        {"???.???", "ABCD.TXT", false},
        {"TITLE.SPR", "TITLE.SPR", true},
        {"TITLE.SPR", "TITLE.SPRX", true},
    };
    // The result is compared with 0 first, so any nonzero value counts as a match.
    for (const PatternCase& c : cases)
        EXPECT_EQ(dosmatch(c.pattern, c.name) != 0, c.matches) << c.pattern << " against " << c.name;
}

TEST(DosWildcard, OnlyTheFileNamePartCounts) {
    EXPECT_TRUE(doswildcard("*.SPR"));
    EXPECT_TRUE(doswildcard("ART\\A?.SPR"));
    // The star stands in the folder part, before the last separator, so it does not make this a
    // wildcard path.
    EXPECT_FALSE(doswildcard("A*/TITLE.SPR"));
    EXPECT_FALSE(doswildcard("TITLE.SPR"));
}

TEST(DosFindFiles, RegularFilesAsTheFileLayerNamesThemInByteOrder) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("Art"));
    writetext(dir.file("Art/title.spr"), "t");
    writetext(dir.file("Art/b.spr"), "lower");
    writetext(dir.file("Art/B.SPR"), "exact");  // one DOS name: listed once
    writetext(dir.file("Art/a.Spr"), "a");
    writetext(dir.file("Art/notes.txt"), "n");
    writetext(dir.file("Art/.hidden.spr"), "h");
    std::filesystem::create_directory(dir.file("Art/dir.spr"));
    // Asking for C.SPR finds the directory by its exact name, so c.spr cannot be reached under its
    // DOS name and is left out.
    std::filesystem::create_directory(dir.file("Art/C.SPR"));  // the exact name is a directory
    writetext(dir.file("Art/c.spr"), "shadowed");

    std::vector<std::string> names;
    EXPECT_EQ(dosmatchingfiles(dir.path() + "/ART\\*.SPR", names), 0);
    // ART and the backslash come back as asked, although the folder on disk is Art.
    const std::string prefix = dir.path() + "/ART\\";
    EXPECT_EQ(names, (std::vector<std::string>{prefix + "A.SPR", prefix + "B.SPR", prefix + "TITLE.SPR"}));

    EXPECT_EQ(dosmatchingfiles(dir.path() + "/ART/*.ZIP", names), 0);
    // The list still held three names from the call above, so a search without a match must empty
    // it and return 0.
    EXPECT_TRUE(names.empty());
    // A missing folder and a file in the place of a folder both give 3, which keeps them apart
    // from an existing folder with no match.
    EXPECT_EQ(dosmatchingfiles(dir.path() + "/NONE/*.*", names), 3);
    EXPECT_EQ(dosmatchingfiles(dir.path() + "/ART/NOTES.TXT/*.*", names), 3);
}

}  // namespace
