#include "formats/library.h"

#include <gtest/gtest.h>

#include "formats/bytes.h"
#include "formats/librarymemory.h"
#include "formats/scramble.h"
#include "tests/libmgr/hoardtest.h"
#include "tests/support/cli.h"

TEST(Scramble, OffsetsFollowThirtyTwoBitArithmetic) {
    struct Case {
        std::int32_t seed;
        std::vector<int> offsets;
    } cases[] = {
        {0, {6, 30, 30, 31, 3}},
        {-1, {-5, -14, -1, -9, -27}},                 // negative state from the start
        {2147483647, {10, 9, 5, 9, 31}},              // the first product overflows
        {1512848253, {-2, -3, -25, -20, -17}},        // overflow to a negative state
        {-2000000000, {-9, -3, -24, -25, -7}},
    };
    for (const Case& c : cases) {
        std::int32_t scramblestate = c.seed;
        std::vector<int> got;
        // The call advances the state it is passed, so a row lists consecutive results from one
        // seed, not five independent ones.
        for (std::size_t i = 0; i < c.offsets.size(); ++i) got.push_back(scrambleoffset(scramblestate));
        EXPECT_EQ(got, c.offsets) << c.seed;
    }
}

TEST(Scramble, NamesWrapModulo256AndDecodeBack) {
    for (std::int32_t seed : {0, -1, 1512848253}) {
        MemberEntry entry;
        std::string name = "\xff\x01" "AB.CDEFGHIJK";  // 14 characters: only 12 are kept
        scramblename(entry, name, seed);
        EXPECT_EQ(entry.namelength, 12);
        EXPECT_EQ(unscramblename(entry, seed), name.substr(0, 12));
    }
    MemberEntry shortname;
    scramblename(shortname, "A.TXT", 0);
    EXPECT_EQ(shortname.name[0], 'A' + 6);
    for (int i = 5; i < 12; ++i) EXPECT_EQ(shortname.name[i], 0);
    shortname.namelength = 255;  // damaged: the name still ends before its zero bytes
    EXPECT_EQ(unscramblename(shortname, 0), "A.TXT");
}

TEST(Scramble, PasswordIsUpperCasedAndBlankPadded) {
    std::uint8_t stored[PASSWORD_LENGTH];
    scramblepassword(stored, "secret", -1);
    EXPECT_EQ(unscramblepassword(stored, -1), "SECRET         ");
    scramblepassword(stored, "abcdefghijklmnopq", 7);
    EXPECT_EQ(unscramblepassword(stored, 7), "ABCDEFGHIJKLMNO");
}

namespace {

std::vector<std::uint8_t> library(std::int32_t seed, const std::vector<std::pair<std::string, std::string>>& members) {
    LibraryHeader header;
    header.seed = seed;
    scramblepassword(header.password, "", seed);
    std::uint8_t raw[LIBRARY_HEADER_BYTES];
    encodeheader(header, raw);
    std::vector<std::uint8_t> bytes(raw, raw + sizeof raw);
    for (const auto& [name, data] : members) {
        MemberEntry entry;
        scramblename(entry, name, seed);
        // Counts the data alone; the walk adds the 19 entry bytes itself.
        entry.size = static_cast<std::uint32_t>(data.size());
        std::uint8_t e[MEMBER_ENTRY_BYTES];
        encodeentry(entry, e);
        bytes.insert(bytes.end(), e, e + sizeof e);
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    return bytes;
}

std::vector<std::string> walk(const std::vector<std::uint8_t>& bytes, std::int32_t seed, std::uint64_t& end) {
    TempDir dir;
    writebytes(dir.file("lib"), bytes);
    FileHandle h = NOFILE;
    // EXPECT, since ASSERT needs a function returning void.
    EXPECT_EQ(fileopen(dir.file("lib"), OpenMode::read, h), DOS_OK);
    std::vector<std::string> names;
    walkmembers(h, seed, [&](const MemberInfo& m) { names.push_back(m.name); return true; }, &end);
    fileclose(h);
    return names;
}

}  // namespace

TEST(MemberWalk, VisitsEveryWholeEntryAndStopsAtAShortOne) {
    std::uint64_t end = 0;
    auto bytes = library(1234, {{"A.TXT", "hello"}, {"EMPTY", ""}, {"LONGNAME.EXT", "xyz"}});
    EXPECT_EQ(walk(bytes, 1234, end), (std::vector<std::string>{"A.TXT", "EMPTY", "LONGNAME.EXT"}));
    EXPECT_EQ(end, bytes.size());

    auto header = library(1234, {});
    EXPECT_EQ(header.size(), 21u);
    EXPECT_TRUE(walk(header, 1234, end).empty());

    // A size past the end of the file: the entry is visited, the walk then ends.
    auto damaged = library(1234, {{"A.TXT", "hello"}});
    // Overwrites the first entry's size, the last four of its 19 bytes.
    putle32(damaged.data() + 21 + 15, 0xFFFFFFFFu);
    EXPECT_EQ(walk(damaged, 1234, end), std::vector<std::string>{"A.TXT"});
    // The end needs 64 bits: 40 + 4294967295 is 4294967335, which would wrap to 39 in 32.
    EXPECT_EQ(end, 21u + 19u + 0xFFFFFFFFull);

    // Stray bytes after the last whole member end the walk before the file's end.
    auto stray = library(1234, {{"A.TXT", "hello"}});
    stray.push_back(0);
    EXPECT_EQ(walk(stray, 1234, end), std::vector<std::string>{"A.TXT"});
    // 21 + 19 + 5 = 45 of 46 bytes; one byte cannot hold an entry.
    EXPECT_EQ(end, stray.size() - 1);
}

TEST(MemberWalk, EndsOnADeviceThatNeverComesUpShort) {
    // /dev/zero reads as endless zero-sized entries; its length is 0.
    FileHandle h = NOFILE;
    ASSERT_EQ(fileopen("/dev/zero", OpenMode::read, h), DOS_OK);
    int visited = 0;
    std::uint64_t end = 0;
    // The limit of 1000 keeps a walk that relies on short reads from looping forever.
    EXPECT_EQ(walkmembers(h, 0, [&](const MemberInfo&) { return ++visited < 1000; }, &end), DOS_OK);
    EXPECT_EQ(visited, 0);
    // The first entry would end at 40, beyond length 0, so the end stays just after the header.
    EXPECT_EQ(end, 21u);
    fileclose(h);
}

// Missing first, then the password, then cut short: a member both cut short
// and behind a wrong password is refused for the password. A name not found
// where the last member is cut short may lie past the cut: lost, not missing.
TEST(MemberLookup, TheChecksInTheirOneOrder) {
    const auto whole = librarybytes(77, "KEY", {{"A.TXT", "hello"}, {"B.TXT", "world"}});
    auto cut = whole;
    cut.resize(cut.size() - 2);  // B.TXT cut short: 3 of its 5 bytes
    const struct {
        const std::vector<std::uint8_t>& library;
        const char* name;
        const char* password;
        MemberCheck check;
        std::size_t size;
    } cases[] = {
        {whole, "C.TXT", "wrong", MemberCheck::missing, 0}, {cut, "C.TXT", "wrong", MemberCheck::lost, 0},
        {cut, "B.TXT", "wrong", MemberCheck::password, 0},  {cut, "B.TXT", "", MemberCheck::password, 0},
        {cut, "B.TXT", "key", MemberCheck::cutshort, 3},    {cut, "A.TXT", "wrong", MemberCheck::password, 0},
        {cut, "a.txt", "key", MemberCheck::found, 5},
    };
    for (const auto& c : cases) {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
        EXPECT_EQ(findmemberinmemory(c.library.data(), c.library.size(), c.name, c.password, data, size), c.check)
            << c.name << " / " << c.password;
        if (c.size) {
            EXPECT_EQ(size, c.size) << c.name;
        }
    }
}
