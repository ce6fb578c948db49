// The order of the file calls of a commit, as the fault layer records them:
// the new file is on the disk before its name moves, and the directory is
// flushed after; a file that replaces nothing is not flushed.
#include <sstream>

#include <gtest/gtest.h>

#include "tests/reliability/writers.h"

namespace {

using Call = std::vector<std::string>;  // the words of a log line

std::vector<Call> callsofrun(const Writer& writer, const std::vector<std::string>& args) {
    TempDir dir, logs;
    writer.setup(dir);
    EXPECT_EQ(faultrun(dir, writer, "", logs.file("calls.log"), args).status, 0);
    std::vector<Call> calls;
    for (const std::string& line : loglines(logs.file("calls.log"))) {
        std::istringstream in(line);
        Call words;
        for (std::string word; in >> word;) words.push_back(word.substr(0, 40));
        calls.push_back(words);
    }
    return calls;
}

// Where the first call matching every given word (empty: any) stands; -1 when none.
int firstof(const std::vector<Call>& calls, const Call& pattern) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        bool match = calls[i].size() >= pattern.size();
        for (std::size_t w = 0; match && w < pattern.size(); ++w)
            match = pattern[w].empty() || calls[i][w] == pattern[w] ||
                    (pattern[w] == ".partial" && istemporary(calls[i][w]));
        if (match) return static_cast<int>(i);
    }
    return -1;
}

int lastof(const std::vector<Call>& calls, const std::string& kind) {
    int at = -1;
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i][0] == kind) at = static_cast<int>(i);
    return at;
}

const Writer& writernamed(const std::string& name) {
    for (const Writer& w : writers())
        if (w.name == name) return w;
    throw std::runtime_error(name);
}

TEST(CommitOrder, AReplacedFileIsFlushedBeforeItsRenameAndTheDirectoryAfter) {
    const std::vector<Call> calls = callsofrun(writernamed("HOARD pattern remove"), {});
    const int linked = firstof(calls, {"link", "", ".partial"});
    ASSERT_GE(linked, 0);
    const std::string inode = calls[linked][1];
    const int flushed = firstof(calls, {"fsync", inode});
    const int renamed = firstof(calls, {"rename", ".partial", "GAME.LIB"});
    const int directory = firstof(calls, {"dirfsync"});
    EXPECT_GT(flushed, lastof(calls, "write"));  // after the last byte of it
    EXPECT_LT(flushed, linked);
    EXPECT_LT(linked, renamed);
    EXPECT_LT(renamed, directory);
}

TEST(CommitOrder, AFileThatReplacesNothingIsLinkedWithoutAFlush) {
    const std::vector<Call> calls = callsofrun(writernamed("HOARD extract"), {"GAME.LIB", "*A.TXT"});
    const int linked = firstof(calls, {"link", "", "A.TXT"});
    ASSERT_GE(linked, 0);
    EXPECT_EQ(firstof(calls, {"fsync", calls[linked][1]}), -1);
    EXPECT_EQ(firstof(calls, {"dirfsync"}), -1);
}

TEST(CommitOrder, APairIsFlushedWholeBeforeEitherTakesItsName) {
    for (const char* name : {"qvg block", "TILESNAP"}) {
        SCOPED_TRACE(name);
        const std::vector<Call> calls = callsofrun(writernamed(name), {});
        const int exchanged = firstof(calls, {"exchange"}), renamed = firstof(calls, {"rename"});
        const int firstmove = exchanged < 0 ? renamed : renamed < 0 ? exchanged : std::min(exchanged, renamed);
        ASSERT_GE(firstmove, 0);
        int flushes = 0;
        for (int i = 0; i < firstmove; ++i) flushes += calls[i][0] == "fsync";
        EXPECT_EQ(flushes, 2);
        EXPECT_GT(firstof(calls, {"dirfsync"}), std::max(lastof(calls, "exchange"), lastof(calls, "rename")));
        EXPECT_LT(lastof(calls, "write"), firstmove);
    }
}

}  // namespace
