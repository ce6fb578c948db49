/*
 * Writes small texts to a temporary file, reads them back line by line through the text-file
 * calls, and compares the lines with those expected for each line ending, Ctrl-Z and overlong
 * line.
 */
#include "platform/dos/textfile.h"

#include <gtest/gtest.h>

#include "tests/support/cli.h"

using namespace qvg::platform;

namespace {

std::vector<std::string> readlines(const std::string& content) {
    TempDir dir;
    writetext(dir.file("list"), content);
    TextFile file;
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(textopen(dir.file("list"), file), DOS_OK);
    std::vector<std::string> lines;
    std::string line;
    while (textreadline(file, line)) lines.push_back(line);
    textclose(file);
    return lines;
}

}  // namespace

TEST(TextFile, LineEndsCtrlZAndTheLengthLimit) {
    using Lines = std::vector<std::string>;
    // 45 characters over the 255 kept: the excess is dropped, not returned as another line, so
    // "next" comes second.
    std::string longline(300, 'x');
    struct Case {
        std::string content;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\n", {"a"}},
        {"a\n\n", {"a", ""}},
        {"a\r\n\x1a+B.TXT\r\n", {"a"}},
        {"a\x1a", {"a"}},
        {longline + "\nnext", {std::string(255, 'x'), "next"}},
    };
    for (const Case& c : cases) EXPECT_EQ(readlines(c.content), c.lines) << c.content;
}
