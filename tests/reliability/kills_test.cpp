// Each writer killed just before each of its file calls in turn, then run
// again without a fault: what the kill leaves, temporaries aside, is a state
// the writer may leave (before, between, after, a member cut short, or for a
// pair one file new and the other old), and the rerun leaves no temporary.
#include <cstdio>

#include <gtest/gtest.h>

#include "tests/reliability/writers.h"

namespace {

const char* const KINDS[] = {"create", "write",  "fallocate", "truncate", "fsync",
                             "link",   "rename", "unlink",    "dirfsync", "close"};

DirState withouttemporaries(DirState state, int& found) {
    found = static_cast<int>(std::erase_if(state, [](const auto& entry) { return istemporary(entry.first); }));
    return state;
}

// Every file of now is as it was before or as it is after, and some of each.
bool mixed(const DirState& now, const DirState& before, const DirState& after) {
    bool old = false, fresh = false;
    for (const auto& [name, bytes] : now) {
        auto b = before.find(name), a = after.find(name);
        bool isold = b != before.end() && b->second == bytes, isnew = a != after.end() && a->second == bytes;
        if (!isold && !isnew) return false;
        old |= isold && !isnew;
        fresh |= isnew && !isold;
    }
    for (const auto& [name, bytes] : after)
        if (!now.contains(name) && before.contains(name)) return false;
    return old && fresh;
}

class EveryKill : public testing::TestWithParam<std::size_t> {};

TEST_P(EveryKill, LeavesAWholeStateAndTheNextRunLeavesNoDebris) {
    const Writer& writer = writers()[GetParam()];
    SCOPED_TRACE(writer.name);
    TempDir logs;
    Baseline base;
    ASSERT_TRUE(baseline(writer, logs.file("record.log"), base));
    const DirState &before = base.before, &after = base.after;
    int kills = 0, keptbefore = 0, keptbetween = 0, cut = 0, split = 0, done = 0, debris = 0;
    for (const char* kind : KINDS) {
        for (int nth = 1; nth <= callsof(base.calls, kind); ++nth) {
            const std::string what = std::string(kind) + ":" + std::to_string(nth) + ":KILL";
            SCOPED_TRACE(what);
            TempDir dir;
            writer.setup(dir);
            RunResult run = faultrun(dir, writer, what, "");
            ++kills;
            EXPECT_EQ(run.status, 128 + 9) << "not killed: " << run.out << run.err;
            int left = 0;
            const DirState now = withouttemporaries(snapshot(dir.path()), left);
            debris += left > 0;
            bool issplit = false;
            if (now == before) ++keptbefore;
            else if (now == after) ++done;
            else if (isbetween(now, base)) ++keptbetween;
            else if (writer.cutshortmember && (cutshort(now, before, after) ||
                                               (!base.between.empty() && cutshort(now, before, base.between[0]))))
                ++cut;
            else if ((issplit = mixed(now, before, after))) ++split;
            else ADD_FAILURE() << "the kill left a state no run leaves";
            RunResult rerun = faultrun(dir, writer, "", "");
            EXPECT_LT(rerun.status, 128) << rerun.out << rerun.err;
            int stale = 0;
            withouttemporaries(snapshot(dir.path()), stale);
            EXPECT_EQ(stale, 0) << "the next run left the killed run's temporary";
            if (issplit) {
                EXPECT_EQ(snapshot(dir.path()), after) << "the next run did not mend the pair";
            }
        }
    }
    std::printf("%-26s kills %3d: before %3d, between %3d, cut short %2d, pair split %2d, after %3d; "
                "temporary left %2d, none after the next run\n",
                writer.name.c_str(), kills, keptbefore, keptbetween, cut, split, done, debris);
    EXPECT_GT(kills, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryKill, testing::Range<std::size_t>(0, writers().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) { return testname(info.param); });

}  // namespace
