// TILESNAP run as a program: its messages, its files and its run-time halts.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/cli.h"

namespace {

// The usage test takes the parent directory of this path to find the lower-case link, so the
// program and its link have to lie side by side.
const std::string PROGRAM = TILESNAP_PATH;
// Each comparison of standard output below begins with this text, halts included, so it has to be
// the first thing the program prints.
const std::string BANNER = "CEL to BLK converter.\n";
const std::string USAGE =
    "USAGE: TILESNAP <animator CEL filename> <QVG block filename>\n"
    "       ** No extensions on filenames please **\n"
    "\n";
// 2 leading bytes, 4 size bytes, 26 filler bytes and 768 palette bytes: 2 + 4 + 26 + 768 = 800.
constexpr std::size_t PIXELS_AT = 800;

// A CEL header with a 96 x 40 size, filler that nothing reads, and a palette
// whose bytes run past 63 (nothing is clamped), then pixelbytes pixel bytes.
std::vector<std::uint8_t> makecel(std::size_t pixelbytes) {
    std::vector<std::uint8_t> cel(PIXELS_AT + pixelbytes);
    cel[0] = 0x19, cel[1] = 0x91;
    cel[2] = 96, cel[3] = 0;
    // The last size byte is 1 and not 0, so a conversion that dropped or cleared it would fail the
    // comparison with blockof.
    cel[4] = 40, cel[5] = 1;
    for (std::size_t i = 6; i < 32; ++i) cel[i] = 0xEE;
    for (std::size_t i = 32; i < PIXELS_AT; ++i) cel[i] = static_cast<std::uint8_t>(i * 7);
    // The i / 251 term breaks the 256-byte period of i * 13. The reads are 5120 bytes, or 20 such
    // periods, so without it a chunk written twice or in the wrong order would compare equal.
    for (std::size_t i = PIXELS_AT; i < cel.size(); ++i) cel[i] = static_cast<std::uint8_t>(i * 13 + i / 251);
    return cel;
}

// The expected block is the four size bytes unchanged, then everything from offset 800 on,
// whatever the size says: makecel(10) gives 14 bytes. The CEL must be at least 800 bytes long, or
// the unsigned size computed here wraps round.
std::vector<std::uint8_t> blockof(const std::vector<std::uint8_t>& cel) {
    std::vector<std::uint8_t> block(4 + cel.size() - PIXELS_AT);
    std::copy(cel.begin() + 2, cel.begin() + 6, block.begin());
    std::copy(cel.begin() + PIXELS_AT, cel.end(), block.begin() + 4);
    return block;
}

// The 768 bytes at offsets 32 to 799 are expected as they stand, with no scaling of values above
// 63.
std::vector<std::uint8_t> paletteof(const std::vector<std::uint8_t>& cel) {
    return {cel.begin() + 32, cel.begin() + PIXELS_AT};
}

std::vector<std::uint8_t> prefix(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

// Names come back in a set because directory order is not fixed. Comparing the whole set also
// catches a stray temporary file, not just a missing output.
std::set<std::string> filesin(const TempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.insert(entry.path().filename());
    return names;
}

// Runs the program (or its link) in dir.
RunResult runin(const TempDir& dir, const std::vector<std::string>& args, RunOptions options = {},
                const std::string& program = PROGRAM) {
    // This replaces any cwd the caller put in the options. They are passed by value, so the
    // caller's own copy does not change.
    options.cwd = dir.path();
    return runprogram(program, args, options);
}

// A finished run: both files made from cel, and nothing else in the directory.
void expectconverted(const TempDir& dir, const RunResult& r, const std::vector<std::uint8_t>& cel,
                     const std::string& celfile, const std::string& blockfile, const std::string& palettefile) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(readbytes(dir.file(blockfile)), blockof(cel));
    EXPECT_EQ(readbytes(dir.file(palettefile)), paletteof(cel));
    EXPECT_EQ(filesin(dir), (std::set<std::string>{celfile, blockfile, palettefile}));
}

// Halt lines end in CR LF, while the banner and the progress messages end in LF alone, so the two
// kinds of ending must not be unified.
std::string halt(const std::string& codeandsite) { return "Runtime error " + codeandsite + ".\r\n"; }

TEST(TilesnapUsage, FewerThanTwoParametersShowUsageAndOpenNothing) {
    const std::string link = std::filesystem::path(PROGRAM).parent_path() / "tilesnap";
    struct Case {
        std::string program;
        std::vector<std::string> args;
    } cases[] = {
        {PROGRAM, {}},
        {PROGRAM, {"pic"}},
        {link, {"pic"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        TempDir dir;
        // The CEL is there to be found, so the parameter count alone has to stop the run.
        writebytes(dir.file("pic.cel"), makecel(10));
        RunResult r = runin(dir, c.args, {}, c.program);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, BANNER + USAGE);
        EXPECT_EQ(filesin(dir), std::set<std::string>{"pic.cel"});
    }
}

TEST(TilesnapConvert, CopiesSizePaletteAndEveryByteAfterTheHeader) {
    // 0: the copy loop's first read is empty; 5120 and 10240 end on the read
    // after a full buffer; 5121 leaves one byte for a second pass; 96 x 40 + 37
    // carries bytes after the pixels, which are copied too.
    for (std::size_t pixelbytes : {0u, 5120u, 5121u, 10240u, 96u * 40u + 37u}) {
        SCOPED_TRACE(pixelbytes);
        TempDir dir;
        std::vector<std::uint8_t> cel = makecel(pixelbytes);
        // The extension is in upper case here and in lower case in other tests, while the
        // parameter never carries one, so the program has to add it and match it in either case.
        writebytes(dir.file("pic.CEL"), cel);
        RunResult r = runin(dir, {"pic", "Out"});
        // The palette is announced first although the block's size is written earlier: in the
        // full-disk test the width and height failures come before either message.
        EXPECT_EQ(r.out, BANNER + "Creating Out.PAL\nCreating Out.BLK\n");
        expectconverted(dir, r, cel, "pic.CEL", "Out.BLK", "Out.PAL");
    }
}

TEST(TilesnapConvert, ParametersAfterTheSecondAreIgnoredAndBlanksStayInNames) {
    struct Case {
        std::vector<std::string> args;
        std::string celfile, blockfile, palettefile;
    } cases[] = {
        {{"pic", "out", "extra", "more"}, "pic.cel", "out.BLK", "out.PAL"},
        {{"my pic", "my out"}, "my pic.cel", "my out.BLK", "my out.PAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.celfile);
        TempDir dir;
        std::vector<std::uint8_t> cel = makecel(64);
        writebytes(dir.file(c.celfile), cel);
        // The exact directory listing in expectconverted shows that the extra parameters made no
        // files and that a name with a blank was not cut at the blank.
        expectconverted(dir, runin(dir, c.args), cel, c.celfile, c.blockfile, c.palettefile);
    }
}

TEST(TilesnapConvert, FindsAndReplacesFilesIgnoringCaseAndEchoesNamesAsTyped) {
    TempDir dir;
    std::vector<std::uint8_t> cel = makecel(300);
    writebytes(dir.file("Pic.cel"), cel);
    // Both old files are longer than what replaces them, 9000 bytes against 4 + 300 and 2000
    // against 768, so a tail left by writing over them without truncation would show.
    writebytes(dir.file("myout.blk"), std::vector<std::uint8_t>(9000, 0x55));
    writebytes(dir.file("MYOUT.pal"), std::vector<std::uint8_t>(2000, 0x66));
    RunResult r = runin(dir, {"PIC", "MyOut"});
    EXPECT_EQ(r.out, BANNER + "Creating MyOut.PAL\nCreating MyOut.BLK\n");
    // The outputs keep the spelling of the files already there, while the messages above use the
    // spelling of the parameter. A second file differing only in case would fail the listing.
    expectconverted(dir, r, cel, "Pic.cel", "myout.blk", "MYOUT.pal");
}

// A file operation that fails: the halt line, its code as the exit status,
// and the files that were there before as they were (the block and palette
// take their names together, only at the end).
const std::vector<std::uint8_t> OLD_BLOCK(50, 0x77), OLD_PALETTE(768, 0x11);

void expectoldoutputs(const TempDir& dir, const std::string& blockfile = "out.BLK",
                      const std::string& palettefile = "out.PAL") {
    EXPECT_EQ(readbytes(dir.file(blockfile)), OLD_BLOCK);
    EXPECT_EQ(readbytes(dir.file(palettefile)), OLD_PALETTE);
}

TEST(TilesnapHalt, FailedOpenOrCreateStopsWithTheDosCode) {
    const std::vector<std::uint8_t> cel = makecel(100);
    struct Case {
        const char* what;
        const char* readonly;  // an output made read-only before the run, or none
        std::string celname;
        std::string halt;
    } cases[] = {
        {"missing CEL", nullptr, "none", "002 at 0004:0001"},
        {"missing directory", nullptr, "nodir/pic", "003 at 0004:0001"},
        {"read-only block file", "out.BLK", "pic", "005 at 0005:0001"},
        {"read-only palette file", "out.PAL", "pic", "005 at 0011:0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        writebytes(dir.file("pic.cel"), cel);
        writebytes(dir.file("out.BLK"), OLD_BLOCK);
        writebytes(dir.file("out.PAL"), OLD_PALETTE);
        // Renaming over a read-only file needs only a writable directory, so the program must look
        // at the old file itself for this halt to occur.
        if (c.readonly) chmod(dir.file(c.readonly).c_str(), 0444);
        RunResult r = runin(dir, {c.celname, "out"});
        // stoi stops at the blank, so "005 at 0011:0001" gives exit status 5 and one string serves
        // for both the status and the message.
        EXPECT_EQ(r.status, std::stoi(c.halt));
        EXPECT_EQ(r.out, BANNER + halt(c.halt));
        expectoldoutputs(dir);
        EXPECT_EQ(filesin(dir), (std::set<std::string>{"out.BLK", "out.PAL", "pic.cel"}));
    }
}

TEST(TilesnapHalt, CelEndingBeforeThePixelsIsADiskReadError) {
    const std::vector<std::uint8_t> whole = makecel(0);
    struct Case {
        // Each length stops the read of one field: 0 and 1 the two leading bytes, 3 the width, 5
        // the height, 6 and 31 the filler, 32 and 799 the palette. The site in the message tells
        // which read failed.
        std::size_t length;
        const char* site;
    } cases[] = {
        {0, "0006:0001"}, {1, "0006:0001"},  {3, "0007:0001"},  {5, "0008:0001"},
        {6, "0009:0001"}, {31, "0009:0001"}, {32, "0010:0001"}, {799, "0010:0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TempDir dir;
        writebytes(dir.file("pic.cel"), prefix(whole, c.length));
        writebytes(dir.file("out.BLK"), OLD_BLOCK);
        writebytes(dir.file("out.PAL"), OLD_PALETTE);
        RunResult r = runin(dir, {"pic", "out"});
        EXPECT_EQ(r.status, 100);
        EXPECT_EQ(r.out, BANNER + halt(std::string("100 at ") + c.site));
        expectoldoutputs(dir);
    }
}

TEST(TilesnapHalt, FullDiskIsADiskWriteErrorWhereverItStrikes) {
    // Two full chunks and a short one, so a failure can fall in the middle of the copy loop.
    const std::vector<std::uint8_t> cel = makecel(2 * 5120 + 100);
    const std::string creatingboth = "Creating out.PAL\nCreating out.BLK\n";
    struct Case {
        // The width ends at byte 2 of the block and the height at byte 4, so limits 1 and 3 stop
        // one each. Limit 700 is too small for the 768-byte palette. Limit 6000 lets through the
        // palette and the first chunk, which ends at 4 + 5120 = 5124, but not the second, which
        // would end at 10244.
        std::uint64_t limit;
        const char* site;
        std::string messages;
        bool old;  // old outputs there before the run
    } cases[] = {
        {1, "0007:0002", "", true},                     // the width
        {3, "0008:0002", "", false},                    // the height
        {700, "0013:0001", "Creating out.PAL\n", true},  // the palette
        {4, "0013:0001", "Creating out.PAL\n", false},   // no room for any palette byte
        {6000, "0015:0002", creatingboth, true},        // the second chunk of pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TempDir dir;
        writebytes(dir.file("pic.cel"), cel);
        if (c.old) {
            writebytes(dir.file("out.BLK"), OLD_BLOCK);
            writebytes(dir.file("out.PAL"), OLD_PALETTE);
        }
        RunOptions options;
        options.filelimit = c.limit;
        RunResult r = runin(dir, {"pic", "out"}, options);
        EXPECT_EQ(r.status, 101);
        EXPECT_EQ(r.out, BANNER + c.messages + halt(std::string("101 at ") + c.site));
        if (c.old) expectoldoutputs(dir);
        // With no old outputs the CEL must be the only file left, so a partly written block or
        // palette may not appear under any name.
        const std::set<std::string> before =
            c.old ? std::set<std::string>{"out.BLK", "out.PAL", "pic.cel"} : std::set<std::string>{"pic.cel"};
        EXPECT_EQ(filesin(dir), before);
    }
}

TEST(TilesnapHalt, ConsoleThatTakesNothingIsADeviceWriteFault) {
    TempDir dir;
    writebytes(dir.file("pic.cel"), makecel(10));
    RunOptions options;
    // Writes to this Linux device fail as if the disk were full. The output goes there, so only
    // the exit status and the directory can be checked.
    options.stdoutpath = "/dev/full";
    RunResult r = runin(dir, {"pic", "out"}, options);
    EXPECT_EQ(r.status, 160);
    EXPECT_EQ(filesin(dir), std::set<std::string>{"pic.cel"});
}

TEST(TilesnapBreak, CtrlCEndsTheRunWithStatus255) {
    // A CEL that is a pipe nobody writes keeps the program waiting in its first
    // read, after it has begun the block file (an unnamed file, seen among
    // its handles as deleted).
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("pic.cel").c_str(), 0644), 0);
    // On Linux, opening a pipe for reading and writing does not wait for a partner. It also counts
    // as a writer, so the program's own open succeeds and its read waits instead of seeing the end
    // of the file.
    int writer = open(dir.file("pic.cel").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        // Keeps the banner out of the test's output. The child leaves through _exit if anything
        // fails, so it never runs the test program's exit handlers or flushes its copied buffers.
        dup2(null, 1);
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        execl(PROGRAM.c_str(), PROGRAM.c_str(), "pic", "out", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(pid, 0);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto begunblock = [&] {
        std::error_code error;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            // A handle closed since the listing gives an empty target through the error code,
            // which matches nothing.
            std::string target = std::filesystem::read_symlink(fd.path(), error).string();
            if (target.rfind(dir.path(), 0) == 0 && target.find("(deleted)") != std::string::npos) return true;
        }
        return false;
    };
    while (!begunblock() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The loop can also end on the deadline, so the state is looked at once more. A program that
    // never got this far is killed outright, or waitpid would hang.
    bool waiting = begunblock();
    kill(pid, waiting ? SIGINT : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(writer);
    // The assertions wait until the child is reaped and the pipe closed, because a failing ASSERT
    // returns at once and would leave both behind.
    ASSERT_TRUE(waiting);
    // The program has to end by its own exit with 255. Death by the signal itself would not pass.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 255);
    EXPECT_EQ(filesin(dir), std::set<std::string>{"pic.cel"});
}

}  // namespace
