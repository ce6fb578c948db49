// Adding, listing, removing and extracting members, checked against the library bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "tests/libmgr/hoardtest.h"

namespace {

// Data in which a misplaced block shows. i * 31 alone repeats every 256 bytes, so blocks 20480
// apart (80 * 256) would look alike; i / 509 makes the later one 40 or 41 higher, modulo 256. salt
// sets the members of one library apart.
std::string patterned(std::size_t size, int salt) {
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>((i * 31 + i / 509 + salt) & 0xFF);
    return data;
}

TEST(AddMember, MemberNamesDropTheDirectoryAndAreCutToEightAndThree) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(-1512848253, "", {}));
    std::filesystem::create_directory(dir.file("sub"));
    std::string big = patterned(3 * 20480 + 17, 1);  // several chunks of the old transfer buffer
    writetext(dir.file("sub/verylongname.text"), big);
    writetext(dir.file("empty"), "");
    writetext(dir.file("a.b.c"), "dots");
    // The last argument names the first file again, with a backslash and in upper case. Its
    // directory is dropped all the same, and the clash is found on the cut name VERYLONG.TEX, not
    // on the name as typed. A.B.C keeps both dots, as it is short enough.
    RunResult run = hoard(dir, {"GAME.LIB", "+sub/verylongname.text", "+empty", "+a.b.c", "+sub\\VERYLONGNAME.TEXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Adding file  SUB/VERYLONGNAME.TEXT\n"
              "Adding file  EMPTY\n"
              "Adding file  A.B.C\n"
              "File SUB\\VERYLONGNAME.TEXT is stored as VERYLONG.TEX, which the library already holds.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")),
              librarybytes(-1512848253, "", {{"VERYLONG.TEX", big}, {"EMPTY", ""}, {"A.B.C", "dots"}}));
}

TEST(ListMembers, LinesLineUpWhateverTheNameLength) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"),
               librarybytes(1234567, "", {{"A", "xyz"}, {"ABCDEFGH.IJK", std::string(100000, 'q'), 7}, {"B\x07\x7f", ""}}));
    // The size is the 21-byte header, three 19-byte entries and 3 + 100000 + 0 bytes of data:
    // 100081. The control characters 0x07 and 0x7F in the third name are listed as question marks,
    // one for each, which keeps the columns in line.
    RunResult run = hoard(dir, {"GAME.LIB"});
    EXPECT_EQ(afterbanner(run),
              "Searching GAME.LIB\n"
              "Filename : A                Status :   0      Size : 3\n"
              "Filename : ABCDEFGH.IJK     Status :   7      Size : 100000\n"
              "Filename : B??              Status :   0      Size : 0\n"
              "-------------------------------------------------------------\n"
              "Total Files : 3         Size of GAME.LIB : 100081\n");
    EXPECT_EQ(run.status, 0);

    writebytes(dir.file("EMPTY.LIB"), librarybytes(0, "", {}));
    EXPECT_EQ(afterbanner(hoard(dir, {"EMPTY.LIB"})), "Searching EMPTY.LIB\nNo files found\n");
}

TEST(ListMembers, ThousandsOfSmallMembersAllListAndAreFound) {
    TempDir dir;
    std::vector<Member> many;
    for (int i = 0; i < 3000; ++i) many.push_back({std::string("M").append(std::to_string(i)), std::string(static_cast<std::size_t>(i % 23), 'm')});
    std::vector<std::uint8_t> library = librarybytes(-77, "", many);
    writebytes(dir.file("MANY.LIB"), library);
    RunResult run = hoard(dir, {"MANY.LIB"});
    EXPECT_NE(run.out.find("Filename : M2999            Status :   0      Size : 9\n"), std::string::npos);
    EXPECT_NE(run.out.find(std::string("Total Files : 3000         Size of MANY.LIB : ").append(std::to_string(library.size())) + "\n"),
              std::string::npos);
    // M2999 holds 2999 % 23 = 9 bytes. -M1 must match the whole name: M10 or M1000 begin with it
    // too, but just the second member goes, as the erase below expects.
    hoard(dir, {"MANY.LIB", "*M2999", "-M1"});
    EXPECT_EQ(readtext(dir.file("M2999")), std::string(9, 'm'));
    many.erase(many.begin() + 1);
    EXPECT_EQ(readbytes(dir.file("MANY.LIB")), librarybytes(-77, "", many));
}

TEST(RemoveMember, LaterMembersMoveDownAndTheFileShrinks) {
    TempDir dir;
    std::vector<Member> three = {{"A.TXT", patterned(70000, 2)}, {"B.TXT", patterned(5, 3)}, {"C.TXT", patterned(30000, 4)}};
    writebytes(dir.file("GAME.LIB"), librarybytes(42, "", three));
    // Removing A.TXT moves both later members down, so C.TXT has to be found at its new place. The
    // failed removal of NOPE changes nothing: what is left is the header, one entry and 5 bytes,
    // 45 in all.
    RunResult run = hoard(dir, {"GAME.LIB", "-a.txt", "-C.TXT", "-nope"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Removing file  A.TXT\nRemoving file  C.TXT\nRemoving file  NOPE\nNOPE does not exist in this library.\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(42, "", {three[1]}));
    hoard(dir, {"GAME.LIB", "-B.TXT"});
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(42, "", {}));
}

TEST(ExtractMember, ReplacesAFileOfThatNameInAnyCase) {
    TempDir dir;
    std::string data = patterned(50000, 5);
    writebytes(dir.file("GAME.LIB"), librarybytes(-7, "", {{"A.TXT", data}, {"E.DAT", ""}}));
    // The file on disk is in lower case and the member in upper case. The extraction has to
    // replace this file under its present name; an A.TXT beside it would show in the listing at
    // the end.
    writetext(dir.file("a.txt"), "old contents");
    RunResult run = hoard(dir, {"GAME.LIB", "*A.TXT", "*e.dat"});
    EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nExtracting file  A.TXT\nExtracting file  E.DAT\n");
    EXPECT_EQ(readtext(dir.file("a.txt")), data);
    EXPECT_EQ(readtext(dir.file("E.DAT")), "");
    struct stat st;
    ASSERT_EQ(stat(dir.file("E.DAT").c_str(), &st), 0);
    // Read permission for group or others is enough: 0644 passes, while 0600, the mode mkstemp
    // gives, does not.
    EXPECT_NE(st.st_mode & 0044, 0u) << "an extracted file is not private";
    EXPECT_EQ(filesin(dir), (std::vector<std::string>{"E.DAT", "GAME.LIB", "a.txt"}));
}

TEST(ExtractMember, CombinedFormsRemoveAfterwardsAndDifferOnlyForMissingMembers) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(3, "", {{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}));
    // With a member missing, -* still tries the removal after the failed extraction and reports X
    // twice, while *- stops after the extraction and reports it once.
    RunResult run = hoard(dir, {"GAME.LIB", "-*A.TXT", "*-C.TXT", "-*X", "*-X"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\n"
              "Extracting file  A.TXT\nRemoving file  A.TXT\n"
              "Extracting file  C.TXT\nRemoving file  C.TXT\n"
              "Extracting file  X\nX does not exist in this library.\nRemoving file  X\nX does not exist in this library.\n"
              "Extracting file  X\nX does not exist in this library.\n");
    EXPECT_EQ(readtext(dir.file("A.TXT")), "a");
    EXPECT_EQ(readtext(dir.file("C.TXT")), "c");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(3, "", {{"B.TXT", "b"}}));
}

TEST(FindMember, TheFirstOfEqualNamesIsFoundEveryTime) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(11, "", {{"D.TXT", "first"}, {"E.TXT", "e"}, {"D.TXT", "second"}}));
    writetext(dir.file("D.TXT"), "new");
    // D.TXT on disk goes from "new" to "first" to "second" as the members are extracted in turn.
    // The last add finds no D.TXT in the library any more and stores what the disk then holds,
    // behind E.TXT.
    RunResult run = hoard(dir, {"GAME.LIB", "+D.TXT", "*D.TXT", "-D.TXT", "*-D.TXT", "+D.TXT"});
    EXPECT_EQ(afterbanner(run),
              "Updating GAME.LIB\nFile D.TXT exists in library.\n"
              "Extracting file  D.TXT\nRemoving file  D.TXT\n"
              "Extracting file  D.TXT\nRemoving file  D.TXT\n"
              "Adding file  D.TXT\n");
    // The second extraction got the second member, which was then the first of its name.
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(11, "", {{"E.TXT", "e"}, {"D.TXT", "second"}}));
}

TEST(Members, AMemberAddedInARunCanBeExtractedAndRemovedInTheSameRun) {
    TempDir dir;
    writetext(dir.file("a.txt"), "alpha");
    RunResult run = hoard(dir, {"GAME.LIB", "+a.txt", "-a.txt", "+A.TXT"});
    EXPECT_EQ(afterbanner(run), "Creating GAME.LIB\nAdding file  A.TXT\nRemoving file  A.TXT\nAdding file  A.TXT\n");
    // The run sets the seed of a library it creates, so the expected bytes can be built only after
    // reading it back.
    std::vector<std::uint8_t> library = readbytes(dir.file("GAME.LIB"));
    EXPECT_EQ(library, librarybytes(seedof(library), "", {{"A.TXT", "alpha"}}));
}

// Writes text into the FIFO at path once the run opens it for reading; false
// when the run ended without opening it.
bool feedfifo(const std::string& path, const std::string& text, std::future<RunResult>& run) {
    for (;;) {
        // Opening a FIFO for writing without blocking fails until a reader has it open, so the
        // loop tries again. A blocking open would hang for good if the run ended without reading.
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            // Clears O_NONBLOCK, so that write waits for the reader when the pipe is full; left
            // set, a text larger than the pipe would be written in part. The close afterwards is
            // what gives the reader its end of file.
            fcntl(fd, F_SETFL, 0);
            bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
            close(fd);
            return written;
        }
        // Both the pause between attempts and the way out when the run has ended.
        if (run.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready) return false;
    }
}

// A source that is no regular file: a FIFO is read to its end, a file that
// says it is empty (procfs's) too, and a device without an end is refused.
TEST(AddMember, StreamsAreReadToTheirEndAndDevicesRefused) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(7, "", {}));
    ASSERT_EQ(mkfifo(dir.file("PIPE.DAT").c_str(), 0666), 0);
    const std::string piped = patterned(200000, 3);  // more than a pipe holds at once
    // std::launch::async is needed: a deferred run would start only at run.get(), which comes
    // after feedfifo, and feedfifo would wait for a reader forever.
    auto run = std::async(std::launch::async, [&] { return hoard(dir, {"GAME.LIB", "+PIPE.DAT"}); });
    EXPECT_TRUE(feedfifo(dir.file("PIPE.DAT"), piped, run));
    RunResult added = run.get();
    EXPECT_EQ(afterbanner(added), "Updating GAME.LIB\nAdding file  PIPE.DAT\n");
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(7, "", {{"PIPE.DAT", piped}}));

    // The refused device does not stop the run: the next file is still added, and the status is 2
    // for the refusal.
    RunResult device = hoard(dir, {"GAME.LIB", "+/dev/zero", "+/proc/self/status"});
    EXPECT_EQ(afterbanner(device),
              "Updating GAME.LIB\nCannot add file /DEV/ZERO, it is a device, not a file.\n"
              "Adding file  /PROC/SELF/STATUS\n");
    EXPECT_EQ(device.status, 2);
    unlink(dir.file("PIPE.DAT").c_str());
    RunResult extracted = hoard(dir, {"GAME.LIB", "*STATUS"});
    EXPECT_EQ(extracted.status, 0) << extracted.out;
    // The contents differ from process to process, so only the start is compared; rfind with
    // position 0 matches nowhere but at the beginning.
    EXPECT_EQ(readtext(dir.file("STATUS")).rfind("Name:", 0), 0u);
}

// A list file is read whole before its first command, and one larger than
// any list of commands (a device without an end) runs none. A FIFO's is
// read to its end.
TEST(ListFile, OneTooLargeRunsNothingAndAFifoIsReadToItsEnd) {
    TempDir dir;
    writebytes(dir.file("GAME.LIB"), librarybytes(7, "", {}));
    writetext(dir.file("A.TXT"), "alpha");
    // 7 + 4194304 bytes, just over the limit of 4 MB. The valid command comes first, so a run that
    // carried out lines while reading would have added A.TXT before it met the limit.
    writetext(dir.file("BIG.LST"), "+A.TXT\n" + std::string(4 << 20, '\n'));
    for (const char* list : {"/DEV/ZERO", "BIG.LST"}) {  // arguments are upper-cased
        SCOPED_TRACE(list);
        RunResult run = hoard(dir, {"GAME.LIB", std::string("@") + list});
        EXPECT_EQ(afterbanner(run), "Updating GAME.LIB\nList file " + std::string(list) +
                                        " is larger than 4 MB: none of its commands run.\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(7, "", {}));
    }
    ASSERT_EQ(mkfifo(dir.file("LIST.LST").c_str(), 0666), 0);
    auto run = std::async(std::launch::async, [&] { return hoard(dir, {"GAME.LIB", "@LIST.LST"}); });
    // The text goes in with one write and the FIFO is then closed, which ends the list. The run
    // started above waits for that end before its first command.
    EXPECT_TRUE(feedfifo(dir.file("LIST.LST"), "+A.TXT\r\n", run));
    RunResult fed = run.get();
    EXPECT_EQ(afterbanner(fed), "Updating GAME.LIB\nAdding file  A.TXT\n");
    EXPECT_EQ(fed.status, 0);
    EXPECT_EQ(readbytes(dir.file("GAME.LIB")), librarybytes(7, "", {{"A.TXT", "alpha"}}));
}

}  // namespace
