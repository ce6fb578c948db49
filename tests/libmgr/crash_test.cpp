// Runs that are killed, limited, locked out or pointed at special files: the
// library and the files beside it are always whole.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "libmgr/hoard.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/filetesthooks.h"
#include "tests/libmgr/hoardtest.h"
#include "tests/support/asroot.h"
#include "tests/support/locks.h"

using namespace qvg::platform;

namespace {

// Checks that the library stays whole when HOARD is killed, runs out of room, meets links and
// device nodes, or runs beside another HOARD. The kill tests call runstopped with a rising step
// number, each time in a new directory, until a run ends by itself, and compare what slurp reads
// with libraries built by librarybytes. The lock tests start runs on other threads and use until
// to see a run really waiting on the library's inode before they let the lock holder go on. Member
// data comes from pattern, so expected contents can be made again from a size and a seed.
std::string pattern(std::size_t size, char seed) {
    std::string data(size, '\0');
    // i / 251 keeps the data from repeating every 256 bytes. With i * 7 alone, bytes 0 and 256
    // would both equal the seed; here byte 256 is the seed plus 1, so a block copied to the wrong
    // place shows.
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>(seed + i * 7 + i / 251);
    return data;
}

// The whole file in one read: these libraries are megabytes, read after every run.
std::vector<std::uint8_t> slurp(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // A file that cannot be opened gives an empty vector, which equals no library, so the caller's
    // comparison fails.
    if (fd < 0 || fstat(fd, &st) != 0) return bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size));
    ssize_t got = pread(fd, bytes.data(), bytes.size(), 0);
    // pread may return fewer bytes than asked, or -1. Cutting the vector to what came keeps its
    // zero filling out of the comparison.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    close(fd);
    return bytes;
}

// HOARD run in a child process in dir that kills itself right after its
// steps-th write, truncation, flush or rename. True when it was killed there.
bool runstopped(const TempDir& dir, const std::vector<std::string>& args, int steps) {
    // The child has its own working directory, standard output and stop counter, so changing them
    // leaves the test process as it was.
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0) _exit(126);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        filestopafter(steps);
        // _exit skips the exit handlers and stream buffers inherited from the test process, which
        // would otherwise run or be written a second time.
        _exit(runhoard(args));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A run that ends by itself gives false whatever its exit status, and that is what ends the
    // callers' loops.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(KilledRun, LeavesTheLibraryAsBeforeOrAsAfterAndNothingBeside) {
    const std::vector<Member> members = {
        {"FRONT.TXT", "front"}, {"BIG.BIN", pattern(3 << 20, 1)}, {"ONE.BIN", pattern(1 << 20, 2)}};
    const std::vector<std::uint8_t> before = librarybytes(77, "", members);
    struct Case {
        std::vector<std::string> args;
        // The members left, in library order, once the run has finished.
        std::vector<Member> after;
        std::string extracted;  // a member whose file may appear, whole
    } cases[] = {
        {{"GAME.LIB", "-FRONT.TXT"}, {members[1], members[2]}, ""},
        {{"GAME.LIB", "-BIG.BIN"}, {members[0], members[2]}, ""},
        {{"GAME.LIB", "-*FRONT.TXT"}, {members[1], members[2]}, "FRONT.TXT"},
        {{"GAME.LIB", "*BIG.BIN"}, members, "BIG.BIN"},
        {{"GAME.LIB", "-FRONT.TXT", "-ONE.BIN"}, {members[1]}, ""},
        {{"GAME.LIB", "-???.BIN"}, {members[0]}, ""},  // two members, one rewrite
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> after = librarybytes(77, "", c.after);
        // Only the case with two removal commands has three arguments, and only there may the
        // library be found with FRONT.TXT gone and ONE.BIN still present. The pattern removal has
        // no such middle state, as its two members must go together.
        const std::vector<std::uint8_t> between = librarybytes(77, "", {members[1], members[2]});  // of the double removal
        bool sawbefore = false, sawafter = false;
        int steps = 1;
        // Every round starts from the original library and stops one step later. The first run
        // that is not killed is still checked like the others, and then ends the loop.
        for (bool killed = true; killed; ++steps) {
            TempDir dir;
            writebytes(dir.file("GAME.LIB"), before);
            killed = runstopped(dir, c.args, steps);
            std::vector<std::uint8_t> now = slurp(dir.file("GAME.LIB"));
            bool whole = now == before || now == after || (c.args.size() == 3 && now == between);
            ASSERT_TRUE(whole) << c.args[1] << " stopped after step " << steps;
            sawbefore |= now == before;
            sawafter |= now == after;
            std::vector<std::string> files = filesin(dir);
            // Both extracted names, BIG.BIN and FRONT.TXT, sort before GAME.LIB, so the extracted
            // file can only be the first of two.
            if (!c.extracted.empty() && files.size() == 2 && files[0] == c.extracted) {
                const Member& m = *std::find_if(members.begin(), members.end(),
                                                [&](const Member& m) { return m.name == c.extracted; });
                EXPECT_EQ(slurp(dir.file(c.extracted)), tobytes(m.data)) << "stopped after step " << steps;
                // With the extracted file taken off the list, the check below is the same for all
                // cases: anything else beside the library is a leftover.
                files.erase(files.begin());
            }
            EXPECT_EQ(files, std::vector<std::string>{"GAME.LIB"}) << c.args[1] << " stopped after step " << steps;
        }
        // A plain extraction has equal before and after, so it sets both flags at once. For a
        // removal, both outcomes must really have been seen.
        EXPECT_TRUE(sawbefore && sawafter) << c.args[1];
        // steps ends one past the run that was not killed. Three killed runs and a finished fourth
        // leave it at 5, the least that passes.
        EXPECT_GT(steps, 4) << c.args[1];
    }
}

// Unlike a removal, an add may be seen half done, but only as a beginning of the finished library,
// with the old member untouched.
TEST(KilledRun, AnAddLeavesTheLibraryWholeOrItsNewMemberCutShortAndNamed) {
    const std::vector<Member> members = {{"A.TXT", "alpha"}};
    const std::vector<std::uint8_t> before = librarybytes(31, "", members);
    const std::string data = pattern(3 << 20, 8);
    const std::vector<std::uint8_t> after = librarybytes(31, "", {members[0], {"NEW.BIN", data}});
    bool killed = true, sawcut = false;
    for (int steps = 1; killed; ++steps) {
        TempDir dir;
        writebytes(dir.file("GAME.LIB"), before);
        writetext(dir.file("NEW.BIN"), data);
        killed = runstopped(dir, {"GAME.LIB", "+NEW.BIN"}, steps);
        std::vector<std::uint8_t> now = slurp(dir.file("GAME.LIB"));
        if (now == before || now == after) continue;
        // Part of the new member: what is there is the start of it, and the listing says so.
        sawcut = true;
        // Must come before the prefix comparison: std::equal walks the whole of now and would read
        // past the end of after if now were longer.
        ASSERT_TRUE(now.size() > before.size() && now.size() < after.size()) << "stopped after step " << steps;
        EXPECT_TRUE(std::equal(now.begin(), now.end(), after.begin())) << "stopped after step " << steps;
        RunResult list = hoard(dir, {"GAME.LIB"});
        EXPECT_NE(list.out.find("Library file is damaged: member NEW.BIN is cut short"), std::string::npos) << list.out;
        EXPECT_EQ(list.status, 2);
        // One run drops the damaged member and adds it again. The result must match an undisturbed
        // add byte for byte, so nothing of the cut data may stay behind.
        RunResult mend = hoard(dir, {"GAME.LIB", "-NEW.BIN", "+NEW.BIN"});
        EXPECT_EQ(mend.status, 0) << mend.out;
        EXPECT_EQ(slurp(dir.file("GAME.LIB")), after) << "stopped after step " << steps;
    }
    // Had no stop fallen inside the new member, the checks on a cut library would never have run.
    EXPECT_TRUE(sawcut);
}

TEST(Removal, ThePatternsMembersGoInOneRewriteAsOneAfterAnotherWould) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"),
               librarybytes(6, "", {{"A.TXT", "a1"}, {"KEEP.DAT", "k"}, {"B.TXT", "b"}, {"A.TXT", "a2"}, {"Z.DAT", "z"}}));
    // The pattern takes both members named A.TXT, not just the first. The messages follow library
    // order, and the members kept stay in theirs.
    RunResult run = hoard(dir, {"GAME.LIB", "-?.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\nRemoving file  A.TXT\nRemoving file  B.TXT\nRemoving file  A.TXT\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(6, "", {{"KEEP.DAT", "k"}, {"Z.DAT", "z"}}));
}

TEST(FileSizeLimit, ARemovalWithoutRoomLeavesTheLibraryAsItWas) {
    TempDir dir;
    std::vector<std::uint8_t> library =
        librarybytes(5, "", {{"SMALL.TXT", "small"}, {"BIG3M.BIN", pattern(300000, 3)}, {"ONE1M.BIN", pattern(100000, 4)}});
    writebytes(dir.file("F.LIB"), library);
    // The limit applies to the run, not to the test that wrote the library. At 200000 bytes it is
    // well below what the rewritten library needs, so the new copy cannot be completed.
    RunResult run = hoard(dir, {"F.LIB", "-SMALL.TXT"}, {.cwd = {}, .filelimit = 200000, .stdoutpath = {}});
    // The size in the message is that of the new library: 300000 + 100000 bytes of data and 59
    // bytes of header and entries.
    EXPECT_EQ(afterbanner(run),
              "Updating F.LIB\nRemoving file  SMALL.TXT\n"
              "File SMALL.TXT not removed: no room for the library without it (400059 bytes); "
              "the library is unchanged.\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readbytes(dir.file("F.LIB")), library);
    EXPECT_EQ(filesin(dir), std::vector<std::string>{"F.LIB"});
}

TEST(Removal, KeepsTheLibrarysModeOwnerAndLinks) {
    if (rantestasroot()) return;
    TempDir dir;
    mkdir(dir.file("real").c_str(), 0755);
    writebytes(dir.file("real/GAME.LIB"), librarybytes(5, "", {{"A.TXT", "a"}, {"B.TXT", "b"}}));
    // Mode 0604 and the foreign owner and group are values a newly created file would not get by
    // default, so a rewrite that forgets to copy them shows.
    chmod(dir.file("real/GAME.LIB").c_str(), 0604);
    ASSERT_EQ(chown(dir.file("real/GAME.LIB").c_str(), 4321, 8765), 0);  // as root
    symlink("real/GAME.LIB", dir.file("GAME.LIB").c_str());
    RunResult run = hoard(dir, {"GAME.LIB", "-A.TXT"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readbytes(dir.file("real/GAME.LIB")), librarybytes(5, "", {{"B.TXT", "b"}}));
    struct stat st;
    // lstat looks at the link itself and stat at the file behind it. Putting the new library in
    // place of the link, not of its target, would fail here.
    ASSERT_EQ(lstat(dir.file("GAME.LIB").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(dir.file("real/GAME.LIB").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, S_IFREG | 0604);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 8765u);
}

TEST(CutShortMember, NeverReplacesAnExistingFile) {
    TempDir dir;
    std::vector<std::uint8_t> library = librarybytes(9, "", {{"A.TXT", "alpha"}, {"F3.DAT", pattern(5000, 5)}});
    // F3.DAT is the last member, so the cut takes 1000 of its 5000 bytes and leaves 4000, while
    // A.TXT stays whole.
    library.resize(library.size() - 1000);
    writebytes(dir.file("C.LIB"), library);
    writetext(dir.file("F3.DAT"), "the whole original");
    RunResult run = hoard(dir, {"C.LIB", "*F3.DAT"});
    EXPECT_EQ(afterbanner(run),
              "Updating C.LIB\nExtracting file  F3.DAT\n"
              "File F3.DAT is cut short in the library (4000 of 5000 bytes): the existing F3.DAT is kept.\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(readtext(dir.file("F3.DAT")), "the whole original");
    EXPECT_EQ(filesin(dir), (std::vector<std::string>{"C.LIB", "F3.DAT"}));
}

TEST(Extraction, OntoNodesAndLinksTheNodeStaysANodeAndTheLinkALink) {
    if (rantestasroot()) return;
    TempDir dir;
    std::string data = pattern(200000, 6);  // more than a pipe holds at once
    writebytes(dir.file("GAME.LIB"), librarybytes(3, "", {{"NULLDEV", data}, {"PIPE", data}, {"LINK.DAT", data}}));
    // Making a device node needs root, as does giving a file to another owner in the test above.
    ASSERT_EQ(mknod(dir.file("NULLDEV").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
    ASSERT_EQ(mkfifo(dir.file("PIPE").c_str(), 0666), 0);
    mkdir(dir.file("real").c_str(), 0755);
    writetext(dir.file("real/target.dat"), "old");
    symlink("real/target.dat", dir.file("LINK.DAT").c_str());
    // Opening a FIFO for writing blocks until someone opens it for reading, so the reader has to
    // exist before the run starts.
    FifoReader reader(dir.file("PIPE"));
    RunResult run = hoard(dir, {"GAME.LIB", "*NULLDEV", "*PIPE", "*LINK.DAT"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(reader.take(), data);
    EXPECT_EQ(readtext(dir.file("real/target.dat")), data);
    struct stat st;
    // lstat, because stat would follow the link. Had the extraction renamed a finished file over
    // these names, all three would now be regular files.
    ASSERT_EQ(lstat(dir.file("NULLDEV").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    ASSERT_EQ(lstat(dir.file("PIPE").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(dir.file("LINK.DAT").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// Polls until count flocks of that kind are on the inode; false when one of
// the runs ends first, which a lock that works never lets happen.
bool until(ino_t inode, bool waiting, int count, const std::vector<std::future<RunResult>*>& runs) {
    while (flocks(inode, waiting) < count) {
        // A zero wait only asks whether the run has ended. Without this check, a run that never
        // waits for the lock would leave the loop spinning for ever.
        for (auto* run : runs)
            if (run->wait_for(std::chrono::seconds(0)) == std::future_status::ready) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST(ConcurrentRuns, NeverInterleave) {
    TempDir dir;
    std::vector<std::string> adds[2];
    for (int run = 0; run < 2; ++run)
        for (int i = 0; i < 6; ++i) {
            std::string name(1, static_cast<char>('A' + run));
            (name += std::to_string(i)) += ".DAT";
            // Size and seed differ for each of the twelve files, so data that ends up under
            // another member's name is noticed.
            writetext(dir.file(name), pattern(300000 + i, static_cast<char>(run * 10 + i)));
            adds[run].push_back("+" + name);
        }
    // First both create the library at once.
    std::vector<std::string> first = {"GAME.LIB"}, second = {"GAME.LIB"};
    first.insert(first.end(), adds[0].begin(), adds[0].end());
    // Only B0 to B2 go in now; B3 to B5 are kept for the second half.
    second.insert(second.end(), adds[1].begin(), adds[1].begin() + 3);
    auto one = std::async(std::launch::async, [&] { return hoard(dir, first); });
    auto two = std::async(std::launch::async, [&] { return hoard(dir, second); });
    // Either run may create the library, so only the statuses are checked here; the contents are
    // checked at the end.
    EXPECT_EQ(one.get().status, 0);
    EXPECT_EQ(two.get().status, 0);

    // Then one run removes, held up half way by extracting into a FIFO, while
    // the other waits to add: it must wait until the first is done, and then
    // work on the library the removal put in place of the one it waited on.
    std::string a0 = pattern(300000, 0);
    unlink(dir.file("A0.DAT").c_str());
    ASSERT_EQ(mkfifo(dir.file("A0.DAT").c_str(), 0666), 0);
    // Taken before the removal, which puts another file under this name. The second run waits on
    // the old inode, so the lock has to be looked up there.
    ino_t library = inodeof(dir.file("GAME.LIB"));
    first = {"GAME.LIB", "-*A0.DAT", "-A1.DAT", "-B0.DAT"};
    second = {"GAME.LIB"};
    second.insert(second.end(), adds[1].begin() + 3, adds[1].end());
    // Without O_NONBLOCK this open would wait for a writer that has not been started yet.
    int fifo = open(dir.file("A0.DAT").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    one = std::async(std::launch::async, [&] { return hoard(dir, first); });
    pollfd ready = {fifo, POLLIN, 0};
    while (poll(&ready, 1, 1) == 0) ASSERT_NE(one.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    // Data has reached the FIFO, so the first run is in the middle of its extraction. It stays
    // there because 300000 bytes do not fit in a pipe at its usual size and nobody is reading yet.
    EXPECT_EQ(flocks(library, false), 1) << "the first run holds no lock";
    two = std::async(std::launch::async, [&] { return hoard(dir, second); });
    EXPECT_TRUE(until(library, true, 1, {&two})) << "the second run did not wait for the first";
    // Lets the first go on, whatever happened.
    fcntl(fifo, F_SETFL, 0);
    std::string drained;
    char buffer[65536];
    // The descriptor is blocking by now, so read waits for more data and returns 0 only when the
    // writer has closed its end. Left non-blocking, an empty pipe would end the loop too early.
    for (ssize_t got; (got = read(fifo, buffer, sizeof buffer)) > 0;) drained.append(buffer, static_cast<std::size_t>(got));
    close(fifo);
    EXPECT_EQ(drained, a0);
    RunResult removed = one.get(), added = two.get();
    EXPECT_EQ(afterbanner(removed),
              "Updating GAME.LIB\nExtracting file  A0.DAT\nRemoving file  A0.DAT\n"
              "Removing file  A1.DAT\nRemoving file  B0.DAT\n");
    EXPECT_EQ(afterbanner(added),
              "Waiting for another run to finish with GAME.LIB.\nUpdating GAME.LIB\n"
              "Adding file  B3.DAT\nAdding file  B4.DAT\nAdding file  B5.DAT\n");
    EXPECT_EQ(removed.status, 0);
    EXPECT_EQ(added.status, 0);

    RunResult list = hoard(dir, {"GAME.LIB"});
    EXPECT_EQ(list.status, 0) << list.out;
    // 6 + 3 members from the first half, less the three removed, plus the three added, make 9. The
    // space after the number keeps 90 or more from matching.
    EXPECT_NE(list.out.find("Total Files : 9 "), std::string::npos) << list.out;
    // Extracting into a second directory keeps the source files intact for the comparison.
    TempDir out;
    RunOptions in;
    in.cwd = out.path();
    std::vector<std::string> extract = {dir.file("GAME.LIB")};
    for (const char* name : {"A2", "A3", "A4", "A5", "B1", "B2", "B3", "B4", "B5"}) extract.push_back(std::string("*").append(name).append(".DAT"));
    EXPECT_EQ(runprogram(HOARD_PATH, extract, in).status, 0);
    // Starts at 1 to skip the library's path; substr(1) drops the * in front of the file name.
    for (std::size_t i = 1; i < extract.size(); ++i)
        EXPECT_EQ(readtext(out.file(extract[i].substr(1))), readtext(dir.file(extract[i].substr(1)))) << extract[i];
}

TEST(ConcurrentRuns, TheSecondSaysItWaits) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(4, "", {}));
    writetext(dir.file("A.TXT"), "a");
    // The test plays the other run by holding the lock itself. O_CLOEXEC matters: a program
    // started later that inherited this descriptor would keep the lock alive after the close
    // below.
    int held = open(dir.file("GAME.LIB").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    auto run = std::async(std::launch::async, [&] { return hoard(dir, {"GAME.LIB", "+A.TXT"}); });
    ASSERT_TRUE(until(inodeof(dir.file("GAME.LIB")), true, 1, {&run}));
    // Read while the run is known to be waiting, so it shows that nothing is written before the
    // lock is obtained.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(4, "", {}));
    close(held);
    RunResult done = run.get();
    EXPECT_EQ(afterbanner(done), "Waiting for another run to finish with GAME.LIB.\nUpdating GAME.LIB\nAdding file  A.TXT\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(4, "", {{"A.TXT", "a"}}));
}

TEST(ConcurrentRuns, AWaitingRunWorksOnTheLibraryThatTookTheNameMeanwhile) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(4, "", {{"OLD.TXT", "old"}}));
    writebytes(dir.file("NEW.LIB"), librarybytes(5, "", {{"NEW.TXT", "new"}}));
    writetext(dir.file("A.TXT"), "a");
    int held = open(dir.file("GAME.LIB").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);  // as a run that is removing a member
    // Noted before the rename, after which the name leads to a different inode than the one the
    // run waits on.
    ino_t old = inodeof(dir.file("GAME.LIB"));
    auto run = std::async(std::launch::async, [&] { return hoard(dir, {"GAME.LIB", "+A.TXT"}); });
    ASSERT_TRUE(until(old, true, 1, {&run}));
    // That run's new library takes the name; then it ends.
    ASSERT_EQ(rename(dir.file("NEW.LIB").c_str(), dir.file("GAME.LIB").c_str()), 0);
    // Frees the lock on a file that no longer has a name. The run gets it, but must find that
    // GAME.LIB is now another file and work on that one.
    close(held);
    RunResult done = run.get();
    EXPECT_EQ(afterbanner(done), "Waiting for another run to finish with GAME.LIB.\nUpdating GAME.LIB\nAdding file  A.TXT\n");
    EXPECT_EQ(done.status, 0);
    // Seed 5 and NEW.TXT show that the new library was used; an add to the old one would have
    // vanished with it.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(5, "", {{"NEW.TXT", "new"}, {"A.TXT", "a"}}));
}

}  // namespace
