// The index of members kept for a run: lookups by name and positions after removals.
#include "libmgr/memberindex.h"

#include <gtest/gtest.h>

using namespace qvg::platform;

namespace {

TEST(MemberIndex, RemovalsMovePositionsDownAndHandTheNameToTheNextOfItsName) {
    MemberIndex index;
    indexappend(index, "A", 0, 10, 21);   // ends at 50
    indexappend(index, "B", 0, 0, 50);    // ends at 69
    indexappend(index, "A", 3, 5, 69);    // ends at 93
    indexappend(index, "C", 0, 1, 93);    // ends at 113
    EXPECT_EQ(indexend(index), 113u);
    EXPECT_EQ(indexfind(index, "A"), 0u);
    EXPECT_EQ(indexfind(index, "D"), NOT_FOUND);

    // An entry takes 19 bytes before its data, so removing the first A frees 19 + 10 = 29: the
    // second A moves from 69 to 40, C from 93 to 64 and the end from 113 to 84.
    indexremove(index, {indexfind(index, "A")});
    ASSERT_EQ(indexfind(index, "A"), 1u);
    EXPECT_EQ(index.entries[1].status, 3);
    EXPECT_EQ(index.entries[1].entryposition, 40u);
    EXPECT_EQ(indexfind(index, "C"), 2u);
    EXPECT_EQ(index.entries[2].entryposition, 64u);
    EXPECT_EQ(indexend(index), 84u);

    // This frees 24 more, leaving B at 21 and C at 40, so the new A goes in at 60 as entry 2.
    // Removing both before it brings it to 21, right after the header.
    indexremove(index, {indexfind(index, "A")});
    EXPECT_EQ(indexfind(index, "A"), NOT_FOUND);
    indexappend(index, "A", 0, 2, indexend(index));
    EXPECT_EQ(indexfind(index, "A"), 2u);
    indexremove(index, {0, 1});
    EXPECT_EQ(indexfind(index, "A"), 0u);
    EXPECT_EQ(index.entries[0].entryposition, 21u);
    indexremove(index, {0});
    EXPECT_EQ(indexend(index), 21u);
}

}  // namespace
