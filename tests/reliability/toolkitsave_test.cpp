// The toolkit's whole-file save under a fault: false either way, and
// saveerror tells a file in place whose flush the disk did not confirm from
// a save that left the old file.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/reliability/writers.h"

namespace {

const Writer& spritesaver() {
    const std::vector<Writer>& all = writers();
    return *std::find_if(all.begin(), all.end(), [](const Writer& w) { return w.name == "toolkit savespritefile"; });
}

TEST(ToolkitSave, SaveerrorSaysWhetherTheNewFileIsInPlace) {
    const Writer& saver = spritesaver();
    TempDir clean;
    saver.setup(clean);
    const DirState before = snapshot(clean.path());
    ASSERT_EQ(faultrun(clean, saver, "", "").status, 0);
    const DirState after = snapshot(clean.path());
    ASSERT_NE(before, after);
    struct Case {
        const char* fault;
        bool placed;  // the name leads to the new file
        const char* said;
    } cases[] = {
        {"dirfsync:1:EIO", true, "makesprites: OUT.SPR: written, but the disk did not confirm it: input/output error\n"},
        {"write:1:ENOSPC", false, "makesprites: OUT.SPR: cannot be written: disk full\n"},
        {"fsync:1:EIO", false, "makesprites: OUT.SPR: cannot be written: input/output error\n"},
        {"rename:1:EPERM", false, "makesprites: OUT.SPR: cannot be written: operation not permitted\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        TempDir dir;
        saver.setup(dir);
        const RunResult run = faultrun(dir, saver, c.fault, "");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(snapshot(dir.path()), c.placed ? after : before);
        EXPECT_EQ(run.err, c.said);
    }
}

}  // namespace

namespace {

// The old file of a pair that could not be removed once both new files were
// in place is named, with where it is; the next write of it removes it.
TEST(ToolkitSave, AnOldFileThatCannotGoIsNamedAndTheNextWriteRemovesIt) {
    const std::vector<Writer>& all = writers();
    const Writer& block = *std::find_if(all.begin(), all.end(), [](const Writer& w) { return w.name == "qvg block"; });
    TempDir dir;
    block.setup(dir);
    const RunResult run = faultrun(dir, block, "unlink:1:EIO", "");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "qvg block: OUT.BLK: written, but its old file could not be removed (input/output error): it is left "
              "beside it as .OUT.BLK.partial, which the next write of OUT.BLK removes\n");
    EXPECT_TRUE(snapshot(dir.path()).contains(".OUT.BLK.partial"));
    EXPECT_EQ(faultrun(dir, block, "", "").status, 0);
    EXPECT_FALSE(snapshot(dir.path()).contains(".OUT.BLK.partial"));
}

}  // namespace
