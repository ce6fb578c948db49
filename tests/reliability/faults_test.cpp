// Each file call of each writer failed in turn, once, with each fault it may
// meet: what is left is the directory before the run, after it, or a
// documented state between, never anything else; the message says which.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"
#include "tests/reliability/writers.h"

namespace {

// One kind of file call, as the fault layer's log names it, with the faults to inject into it. A
// trailing + is this table's own mark and is taken off before the name is used as an errno.
struct FaultKind {
    const char* kind;
    std::vector<std::string> errnos;
};
// ENOSPC+: that call and every later one of its kind fail (a disk that stays
// full); SHORT: a write that takes half its bytes, which is no failure.
const FaultKind FAULTS[] = {
    {"create", {"ENOSPC", "EIO", "EPERM"}},
    {"write", {"ENOSPC", "EIO", "ENOSPC+", "SHORT"}},
    {"fsync", {"EIO", "ENOSPC"}},
    {"dirfsync", {"EIO"}},
    {"rename", {"ENOSPC", "EIO", "EXDEV", "EPERM"}},
    {"link", {"ENOSPC", "EIO", "EXDEV", "EPERM"}},
    {"unlink", {"EIO", "EPERM"}},
    {"fallocate", {"ENOSPC", "EIO"}},
    {"truncate", {"EIO"}},
    {"close", {"EIO"}},
};

// Any name not listed falls to EIO, SHORT included, so an errno added to FAULTS needs its own case
// here or the wrong reason is looked up for it.
int errnoof(const std::string& name) {
    return name == "ENOSPC" ? ENOSPC : name == "EXDEV" ? EXDEV : name == "EPERM" ? EPERM : EIO;
}

// True when said contains at least one of the texts, which are separated by bars: for "a|b" the
// loop tries "a" and the final return tries "b". An empty alternative is found in any text.
bool saysoneof(const std::string& said, const std::string& texts) {
    std::size_t start = 0;
    for (std::size_t bar; (bar = texts.find('|', start)) != std::string::npos; start = bar + 1)
        if (said.find(texts.substr(start, bar - start)) != std::string::npos) return true;
    return said.find(texts.substr(start)) != std::string::npos;
}

// Names and sizes only, so two states that differ just in bytes of equal length print alike.
std::string describe(const DirState& state) {
    std::string text;
    for (const auto& [name, bytes] : state) text += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return text;
}

// The parameter is an index into writers(), so each writer is a test of its own.
class EveryFault : public testing::TestWithParam<std::size_t> {};

// A clean run first gives the states allowed and the calls to fail; each fault then gets a fresh
// directory and one run, whose outcome is sorted by the state left, and the status and message
// must agree with that state.
TEST_P(EveryFault, LeavesBeforeOrAfterAndSaysWhich) {
    const Writer& writer = writers()[GetParam()];
    SCOPED_TRACE(writer.name);
    TempDir logs;
    Baseline base;
    ASSERT_TRUE(baseline(writer, logs.file("record.log"), base));
    const DirState &before = base.before, &after = base.after;
    const std::vector<std::string>& calls = base.calls;
    const std::vector<DirState>& between = base.between;
    int injected = 0, keptbefore = 0, keptbetween = 0, cut = 0, done = 0, unconfirmed = 0;
    for (const FaultKind& fault : FAULTS) {
        // Counted in the clean run, so a kind this writer does not call is skipped.
        const int count = callsof(calls, fault.kind);
        for (int nth = 1; nth <= count; ++nth) {
            for (const std::string& err : fault.errnos) {
                const bool onward = err.ends_with('+');
                const std::string errname = err.substr(0, err.size() - onward);
                // The second write failing once reads write:2:EIO; failing from there on,
                // write:2+:ENOSPC.
                const std::string what =
                    std::string(fault.kind) + ":" + std::to_string(nth) + (onward ? "+:" : ":") + errname;
                SCOPED_TRACE(what);
                TempDir dir;
                writer.setup(dir);
                const std::string log = logs.file("fault.log");
                // The same log path serves every fault, and lines of an earlier one must not enter
                // the counts below.
                std::remove(log.c_str());
                RunResult run = faultrun(dir, writer, what, log);
                ++injected;
                const DirState now = snapshot(dir.path());
                const std::string said = run.out + run.err;
                const std::vector<std::string> lines = loglines(log);
                // A lasting fault may fail several calls, any other exactly one; none at all would
                // mean the run tested nothing.
                if (onward) EXPECT_GE(callsof(lines, "failed"), 1) << "the fault was not met";
                else EXPECT_EQ(callsof(lines, "failed"), 1) << "the fault was not met";
                EXPECT_EQ(callsof(lines, "unlocked"), 0) << "the lock left the run";
                const bool inbetween = isbetween(now, base);
                bool iscut = writer.cutshortmember && (cutshort(now, before, after) || (!between.empty() && cutshort(now, before, between[0])));
                // The old file of a group, which could not go after the group
                // took its place, stays under its temporary name, and that is said.
                DirState shown = now;
                std::erase_if(shown, [](const auto& entry) { return istemporary(entry.first); });
                // Holds only if the directory matches the finished one once temporaries are set
                // aside, and there was a temporary to set aside.
                const bool oldleft = std::string(fault.kind) == "unlink" && shown == after && shown != now;
                if (oldleft && writer.program == QVG_PATH) {
                    // The old file left is named, with where it is.
                    ++unconfirmed;
                    EXPECT_EQ(run.status, 2);
                    EXPECT_NE(said.find("is left beside it as ."), std::string::npos) << said;
                    continue;
                }
                // The new state is in place: status 0 means the run got over the fault, as after a
                // short write it completes; any other status must come with the text that tells
                // the user the change was made but not confirmed.
                if (now == after || oldleft) {
                    if (run.status == 0) {
                        ++done;
                        continue;
                    }
                    ++unconfirmed;
                    const std::string confirm = writer.program == TILESNAP_PATH ? "at 0016:0003" : "did not confirm";
                    EXPECT_NE(said.find(confirm), std::string::npos) << said;
                    continue;
                }
                if (now == before) ++keptbefore;
                else if (inbetween) ++keptbetween;
                else if (iscut) ++cut;
                else {
                    ADD_FAILURE() << "left " << describe(now) << "\nbefore: " << describe(before)
                                  << "\nafter: " << describe(after) << "\n" << said;
                    continue;
                }
                EXPECT_NE(run.status, 0) << "a failure reported as success: " << said;
                EXPECT_NE(said.find(writer.failure), std::string::npos) << said;
                // Those words belong to a finished change; here they would mislead about a file
                // left old or partly changed.
                EXPECT_EQ(said.find("did not confirm"), std::string::npos) << said;
                const std::string reasons = writer.reason ? writer.reason(errnoof(errname)) : "";
                EXPECT_TRUE(saysoneof(said, reasons)) << "reason " << reasons << " not given: " << said;
            }
        }
    }
    std::printf("%-26s faults %3d: before %3d, between %3d, cut short %2d, after (unconfirmed) %3d, after %3d\n",
                writer.name.c_str(), injected, keptbefore, keptbetween, cut, unconfirmed, done);
    // Without this a baseline that recorded no calls would pass with nothing tried.
    EXPECT_GT(injected, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryFault, testing::Range<std::size_t>(0, writers().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) { return testname(info.param); });

}  // namespace

namespace {

// A listing that cannot reach standard output is no listing: status 2.
TEST(FullConsole, HoardsListingToAFullOutputFailsWithStatus2) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(3, "", {{"A.TXT", "alpha"}}));
    RunOptions options;
    options.cwd = dir.path();
    // Opening /dev/full succeeds but writes to it fail with ENOSPC; the same listing to /dev/null
    // then shows that the output alone makes the difference.
    options.stdoutpath = "/dev/full";
    EXPECT_EQ(runprogram(HOARD_PATH, {"GAME.LIB"}, options).status, 2);
    options.stdoutpath = "/dev/null";
    EXPECT_EQ(runprogram(HOARD_PATH, {"GAME.LIB"}, options).status, 0);
}

}  // namespace
