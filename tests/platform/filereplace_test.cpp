// Replace-by-rename on a real file system: regular files, links, nodes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>

#include <gtest/gtest.h>

#include "platform/dos/dosfile.h"
#include "tests/support/asroot.h"
#include "tests/support/cli.h"

using namespace qvg::platform;

namespace {

// Lists dot files as well, so a temporary file left behind would show. The sort is needed because
// directory_iterator promises no order.
std::vector<std::string> names(const TempDir& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
}

// Begins, writes text, commits and closes; the DOS code of the first failure.
int replacewith(const std::string& path, const std::string& text) {
    FileReplacement r;
    int code = filereplacebegin(path.c_str(), &r);
    if (code != DOS_OK) return code;
    std::uint32_t put = 0;
    // The write's own result is not looked at, so a failed write shows here only if the commit or
    // the close reports it.
    filewrite(r.handle, text.data(), static_cast<std::uint32_t>(text.size()), put);
    code = filereplacecommit(&r, 0);
    if (code != DOS_OK) {
        filereplaceabandon(&r);
        return code;
    }
    // A commit leaves the handle open, so closing it is still the caller's part, and the close can
    // fail too.
    return fileclose(r.handle);
}

// Uses lstat so that a link is judged itself and not by what it points to. A missing file gives 0,
// which passes none of the S_IS tests.
mode_t modeof(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(FileReplace, TheOldFileStaysWholeUntilTheCommitAndNothingIsLeftBeside) {
    if (rantestasroot()) return;
    TempDir dir;
    writetext(dir.file("a.txt"), "old");
    chmod(dir.file("a.txt").c_str(), 0640);
    ASSERT_EQ(chown(dir.file("a.txt").c_str(), 1234, 5678), 0);  // as root
    FileReplacement r;
    ASSERT_EQ(filereplacebegin(dir.file("A.TXT").c_str(), &r), DOS_OK);
    std::uint32_t put = 0;
    filewrite(r.handle, "new", 3, put);
    EXPECT_EQ(readtext(dir.file("a.txt")), "old");
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.txt"});  // the new file has no name yet
    ASSERT_EQ(filereplacecommit(&r, 0), DOS_OK);
    fileclose(r.handle);
    EXPECT_EQ(readtext(dir.file("a.txt")), "new");
    EXPECT_EQ(modeof(dir.file("a.txt")), S_IFREG | 0640);
    struct stat st;
    ASSERT_EQ(stat(dir.file("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 5678u);
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.txt"});

    ASSERT_EQ(filereplacebegin(dir.file("B.TXT").c_str(), &r), DOS_OK);
    filereplaceabandon(&r);
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.txt"});
}

TEST(FileReplace, RefusesWhatMayNotBeWrittenAndNeverTakesANameThatAppeared) {
    TempDir dir;
    writetext(dir.file("ro.txt"), "keep");
    chmod(dir.file("ro.txt").c_str(), 0444);
    mkdir(dir.file("sub").c_str(), 0755);
    EXPECT_EQ(replacewith(dir.file("ro.txt"), "x"), DOS_ACCESS_DENIED);
    EXPECT_EQ(replacewith(dir.file("sub"), "x"), DOS_ACCESS_DENIED);
    EXPECT_EQ(replacewith(dir.file("none/x.txt"), "x"), DOS_PATH_NOT_FOUND);
    EXPECT_EQ(readtext(dir.file("ro.txt")), "keep");

    FileReplacement r;
    ASSERT_EQ(filereplacebegin(dir.file("new.lib").c_str(), &r), DOS_OK);
    // Stands for another program making the file after the replacement began, when the name was
    // still free.
    writetext(dir.file("new.lib"), "theirs");
    // The 1 asks the commit to refuse a name that now exists; the commits that pass 0 replace the
    // old file. After the refusal the replacement still has to be abandoned.
    EXPECT_EQ(filereplacecommit(&r, 1), DOS_FILE_EXISTS);
    filereplaceabandon(&r);
    EXPECT_EQ(readtext(dir.file("new.lib")), "theirs");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"new.lib", "ro.txt", "sub"}));
}

TEST(FileReplace, ALinkIsFollowedAndStaysALink) {
    TempDir dir;
    mkdir(dir.file("real").c_str(), 0755);
    writetext(dir.file("real/font.vgf"), "old");
    // A relative link is read from the link's own folder, so this leads to real/font.vgf inside
    // dir whatever the working directory is.
    symlink("real/font.vgf", dir.file("link.vgf").c_str());
    symlink("real/made.vgf", dir.file("dangling.vgf").c_str());
    // A rename onto the link's own name would put a regular file in its place and leave
    // real/font.vgf with the old text.
    EXPECT_EQ(replacewith(dir.file("link.vgf"), "new"), DOS_OK);
    // The link's target does not exist yet, so the file has to be made where the link points, not
    // beside the link.
    EXPECT_EQ(replacewith(dir.file("dangling.vgf"), "made"), DOS_OK);
    EXPECT_TRUE(S_ISLNK(modeof(dir.file("link.vgf"))));
    EXPECT_TRUE(S_ISLNK(modeof(dir.file("dangling.vgf"))));
    EXPECT_EQ(readtext(dir.file("real/font.vgf")), "new");
    EXPECT_EQ(readtext(dir.file("real/made.vgf")), "made");
}

TEST(FileReplace, NodesAreWrittenInPlaceAndStayNodes) {
    if (rantestasroot()) return;
    TempDir dir;
    ASSERT_EQ(mknod(dir.file("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
    EXPECT_EQ(replacewith(dir.file("nulldev"), "swallowed"), DOS_OK);
    EXPECT_TRUE(S_ISCHR(modeof(dir.file("nulldev"))));

    ASSERT_EQ(mknod(dir.file("fulldev").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);  // as /dev/full
    EXPECT_EQ(replacewith(dir.file("fulldev"), "no room"), DOS_WRITE_FAULT);
    EXPECT_TRUE(S_ISCHR(modeof(dir.file("fulldev"))));

    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0666), 0);
    std::string text(300000, 'p');  // more than a pipe holds at once
    // A FIFO without a reader is refused, not waited on; one with a reader takes it all.
    EXPECT_EQ(replacewith(dir.file("pipe"), text), DOS_ACCESS_DENIED);
    FifoReader reader(dir.file("pipe"));
    EXPECT_EQ(replacewith(dir.file("pipe"), text), DOS_OK);
    EXPECT_EQ(reader.take(), text);
    EXPECT_TRUE(S_ISFIFO(modeof(dir.file("pipe"))));
    EXPECT_EQ(names(dir), (std::vector<std::string>{"fulldev", "nulldev", "pipe"}));
}

TEST(FileCopy, WritesIntoAPipeInOrder) {
    TempDir dir;
    std::string text;
    // The letters repeat every 26 bytes, and 4096 is not a multiple of 26, so a block of that size
    // lost, doubled or moved breaks the sequence.
    for (int i = 0; i < 400000; ++i) text += static_cast<char>('a' + i % 26);
    writetext(dir.file("src"), text);
    FileHandle source = NOFILE;
    ASSERT_EQ(fileopen(dir.file("src"), OpenMode::read, source), DOS_OK);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    auto reader = std::async(std::launch::async, [&] {
        std::string got;
        char chunk[4096];
        ssize_t n;
        while ((n = read(ends[0], chunk, sizeof chunk)) > 0) got.append(chunk, static_cast<std::size_t>(n));
        return got;
    });
    std::uint64_t copied = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    // Copying starts at byte 7 of the source. The 3 is a place in the target, which a pipe does
    // not have: the reader must get text from byte 7 on, with nothing before it.
    EXPECT_EQ(filecopy(source, 7, ends[1], 3, text.size() - 7, copied, end), DOS_OK);
    // The reader's loop ends only when the pipe's writing end is closed, so this must come before
    // reader.get() or the test would hang.
    close(ends[1]);
    EXPECT_EQ(reader.get(), text.substr(7));
    close(ends[0]);
    fileclose(source);
}

}  // namespace

namespace {

// The owner is given before the mode: a change of owner clears the set-id
// bits, so the other order would lose them.
TEST(FileReplace, SetIdAndStickyBitsAndTheOwnerSurviveTheReplacement) {
    if (rantestasroot()) return;
    struct Case {
        mode_t mode;
        uid_t uid;
        gid_t gid;
    } cases[] = {
        {04755, 1234, 5678}, {02755, 1234, 5678}, {06750, 1234, 5678}, {01644, 1234, 5678},
        {04755, 0, 0},       {02711, 0, 5678},    {0600, 1234, 0},
    };
    for (const Case& c : cases) {
        char trace[64];
        std::snprintf(trace, sizeof trace, "mode %04o, owner %u:%u", static_cast<unsigned>(c.mode), c.uid, c.gid);
        SCOPED_TRACE(trace);
        TempDir dir;
        writetext(dir.file("tool"), "old");
        ASSERT_EQ(chown(dir.file("tool").c_str(), c.uid, c.gid), 0);  // as root
        ASSERT_EQ(chmod(dir.file("tool").c_str(), c.mode), 0);
        ASSERT_EQ(replacewith(dir.file("TOOL"), "new"), DOS_OK);
        struct stat st;
        ASSERT_EQ(stat(dir.file("tool").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(readtext(dir.file("tool")), "new");
    }
}

// What happened to the target between the start and the commit: the commit
// refuses it and every old file stays, alone or in a group.
TEST(FileReplace, ATargetThatMayNoLongerBeWrittenAtTheCommitIsKept) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"made read-only", [](const std::string& path) { chmod(path.c_str(), 0444); }},
        {"made anew, read-only",
         [](const std::string& path) {
             std::filesystem::remove(path);
             writetext(path, "old p");
             chmod(path.c_str(), 0444);
         }},
        {"made a directory",
         [](const std::string& path) {
             std::filesystem::remove(path);
             mkdir(path.c_str(), 0755);
         }},
    };
    for (const Case& c : cases) {
        for (bool group : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (group ? " (second of a group)" : ""));
            TempDir dir;
            writetext(dir.file("a.blk"), "old a");
            writetext(dir.file("a.pal"), "old p");
            FileReplacement first, second;
            ASSERT_EQ(filereplacebegin(dir.file("a.blk").c_str(), &first), DOS_OK);
            ASSERT_EQ(filereplacebegin(dir.file("a.pal").c_str(), &second), DOS_OK);
            std::uint32_t put = 0;
            filewrite(first.handle, "new", 3, put);
            filewrite(second.handle, "new", 3, put);
            c.change(dir.file("a.pal"));
            FileReplacement* both[] = {&first, &second};
            int code = group ? filereplacecommitgroup(both, 2) : filereplacecommit(&second, 0);
            EXPECT_EQ(code, DOS_ACCESS_DENIED);
            EXPECT_FALSE(first.placed || second.placed);
            filereplaceabandon(&first);
            filereplaceabandon(&second);
            EXPECT_EQ(readtext(dir.file("a.blk")), "old a");
            if (std::filesystem::is_regular_file(dir.file("a.pal"))) {
                EXPECT_EQ(readtext(dir.file("a.pal")), "old p");
            }
            EXPECT_EQ(names(dir), (std::vector<std::string>{"a.blk", "a.pal"}));
        }
    }
}

// A group holds at most eight files: more are refused before any is flushed
// or named, and eight go in together.
TEST(FileReplace, AGroupOfMoreThanEightIsRefusedBeforeAnythingIsNamed) {
    for (int count : {9, 8}) {
        SCOPED_TRACE(count);
        TempDir dir;
        std::vector<FileReplacement> files(count);
        std::vector<FileReplacement*> group;
        std::vector<std::string> targets;
        for (int i = 0; i < count; ++i) {
            targets.push_back(std::string("f").append(std::to_string(i)));
            writetext(dir.file(targets.back()), "old");
            ASSERT_EQ(filereplacebegin(dir.file(targets.back()).c_str(), &files[i]), DOS_OK);
            std::uint32_t put = 0;
            filewrite(files[i].handle, "new", 3, put);
            group.push_back(&files[i]);
        }
        const int code = filereplacecommitgroup(group.data(), count);
        EXPECT_EQ(code, count > 8 ? DOS_GENERAL_FAILURE : DOS_OK);
        for (FileReplacement& r : files) {
            EXPECT_EQ(r.placed, count > 8 ? 0 : 1);
            if (code == DOS_OK) fileclose(r.handle);
            else filereplaceabandon(&r);
        }
        for (const std::string& target : targets) EXPECT_EQ(readtext(dir.file(target)), count > 8 ? "old" : "new");
        std::sort(targets.begin(), targets.end());
        EXPECT_EQ(names(dir), targets);
    }
}

}  // namespace

namespace {

// Every way the file layer writes through a name, as the DOS code it gives.
int createwith(const std::string& path, const std::string& text) {
    FileHandle file = NOFILE;
    int code = filecreate(path, file);
    std::uint32_t put = 0;
    if (code == DOS_OK) filewrite(file, text.data(), static_cast<std::uint32_t>(text.size()), put);
    if (file != NOFILE) fileclose(file);
    return code;
}

int updatewith(const std::string& path, const std::string& text) {
    FileHandle file = NOFILE;
    int code = fileopen(path, OpenMode::readwrite, file);
    std::uint32_t put = 0;
    if (code == DOS_OK) filewrite(file, text.data(), static_cast<std::uint32_t>(text.size()), put);
    if (file != NOFILE) fileclose(file);
    return code;
}

// In a folder anyone may write with the sticky bit (as /tmp), a link another
// user planted is never followed, whatever fs.protected_symlinks says: the
// write is refused and the file it leads to stays as it was. A link of the
// folder's owner or of the user running is followed.
TEST(FileReplace, LinksOthersPlantedInASharedFolderAreNotFollowed) {
    if (rantestasroot()) return;  // links and libraries of other owners
    struct Way {
        const char* what;
        std::function<int(const std::string&, const std::string&)> write;
    } ways[] = {
        {"replace", replacewith},
        {"create", createwith},
        {"update", updatewith},
    };
    struct Owner {
        uid_t link, folder;
        bool followed;
    } owners[] = {{1234, 0, false}, {0, 0, true}, {1234, 1234, true}};
    for (const Way& way : ways) {
        for (const Owner& owner : owners) {
            SCOPED_TRACE(std::string(way.what) + ", link of " + std::to_string(owner.link) + " in a folder of " +
                         std::to_string(owner.folder));
            TempDir dir;
            mkdir(dir.file("private").c_str(), 0700);
            writetext(dir.file("private/victim"), "victim");
            mkdir(dir.file("shared").c_str(), 0777);
            ASSERT_EQ(chmod(dir.file("shared").c_str(), 01777), 0);
            ASSERT_EQ(chown(dir.file("shared").c_str(), owner.folder, 0), 0);  // the tests run as root
            ASSERT_EQ(symlink(dir.file("private/victim").c_str(), dir.file("shared/DATA.TXT").c_str()), 0);
            ASSERT_EQ(lchown(dir.file("shared/DATA.TXT").c_str(), owner.link, 0), 0);
            int code = way.write(dir.file("shared/DATA.TXT"), "planted");
            EXPECT_EQ(code, owner.followed ? DOS_OK : DOS_ACCESS_DENIED);
            EXPECT_EQ(readtext(dir.file("private/victim")).substr(0, 7), owner.followed ? "planted" : "victim");
            EXPECT_TRUE(S_ISLNK(modeof(dir.file("shared/DATA.TXT"))));
        }
    }
}

}  // namespace

namespace {

// A FIFO takes its part of a group only while the other files wait on its
// reader, or never: the group is refused and every old file stays.
TEST(FileReplace, AGroupIsNotWrittenIntoAFifo) {
    TempDir dir;
    writetext(dir.file("OUT.PAL"), "old p");
    ASSERT_EQ(mkfifo(dir.file("OUT.BLK").c_str(), 0666), 0);
    FifoReader reader(dir.file("OUT.BLK"));
    FileReplacement block, palette;
    ASSERT_EQ(filereplacebegin(dir.file("OUT.BLK").c_str(), &block), DOS_OK);
    ASSERT_EQ(filereplacebegin(dir.file("OUT.PAL").c_str(), &palette), DOS_OK);
    std::uint32_t put = 0;
    filewrite(block.handle, "new b", 5, put);
    filewrite(palette.handle, "new p", 5, put);
    FileReplacement* both[] = {&block, &palette};
    EXPECT_EQ(filereplacecommitgroup(both, 2), DOS_NOT_PERMITTED);
    filereplaceabandon(&block);
    filereplaceabandon(&palette);
    EXPECT_EQ(readtext(dir.file("OUT.PAL")), "old p");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"OUT.BLK", "OUT.PAL"}));
    int writer = open(dir.file("OUT.BLK").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    close(writer);  // lets the reader go: nothing came
    EXPECT_EQ(reader.take(), "");
}

}  // namespace

namespace {

// Another program gives the old file another case of its name between the
// start and the commit: one name results, leading to the new file.
TEST(FileReplace, ANameWhoseCaseChangedMeanwhileStaysOneName) {
    TempDir dir;
    writetext(dir.file("Data.txt"), "old");
    FileReplacement r;
    ASSERT_EQ(filereplacebegin(dir.file("DATA.TXT").c_str(), &r), DOS_OK);
    std::uint32_t put = 0;
    filewrite(r.handle, "new", 3, put);
    ASSERT_EQ(std::rename(dir.file("Data.txt").c_str(), dir.file("DATA.txt").c_str()), 0);
    ASSERT_EQ(filereplacecommit(&r, 0), DOS_OK);
    fileclose(r.handle);
    EXPECT_EQ(names(dir), std::vector<std::string>{"DATA.txt"});
    EXPECT_EQ(readtext(dir.file("DATA.txt")), "new");
}

}  // namespace

namespace {

// A target whose name leaves no room for the temporary's longer name is
// still replaced (under a temporary of a shorter name).
TEST(FileReplace, ANameOfTheLongestKindIsStillReplaced) {
    TempDir dir;
    const std::string name(255, 'n');
    writetext(dir.file(name), "old");
    EXPECT_EQ(replacewith(dir.file(name), "new"), DOS_OK);
    EXPECT_EQ(readtext(dir.file(name)), "new");
    EXPECT_EQ(names(dir), std::vector<std::string>{name});
}

}  // namespace
