// Replace-by-rename on a real file system: regular files, links, nodes.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include <gtest/gtest.h>

#include "platform/dos/dosfile.h"
#include "tests/support/cli.h"

namespace {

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
    filewrite(r.handle, text.data(), static_cast<std::uint32_t>(text.size()), put);
    code = filereplacecommit(&r, 0);
    if (code != DOS_OK) {
        filereplaceabandon(&r);
        return code;
    }
    return fileclose(r.handle);
}

mode_t modeof(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(FileReplace, TheOldFileStaysWholeUntilTheCommitAndNothingIsLeftBeside) {
    TempDir dir;
    writetext(dir.file("a.txt"), "old");
    chmod(dir.file("a.txt").c_str(), 0640);
    ASSERT_EQ(chown(dir.file("a.txt").c_str(), 1234, 5678), 0);  // the tests run as root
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
    writetext(dir.file("new.lib"), "theirs");
    EXPECT_EQ(filereplacecommit(&r, 1), DOS_FILE_EXISTS);
    filereplaceabandon(&r);
    EXPECT_EQ(readtext(dir.file("new.lib")), "theirs");
    EXPECT_EQ(names(dir), (std::vector<std::string>{"new.lib", "ro.txt", "sub"}));
}

TEST(FileReplace, ALinkIsFollowedAndStaysALink) {
    TempDir dir;
    mkdir(dir.file("real").c_str(), 0755);
    writetext(dir.file("real/font.vgf"), "old");
    symlink("real/font.vgf", dir.file("link.vgf").c_str());
    symlink("real/made.vgf", dir.file("dangling.vgf").c_str());
    EXPECT_EQ(replacewith(dir.file("link.vgf"), "new"), DOS_OK);
    EXPECT_EQ(replacewith(dir.file("dangling.vgf"), "made"), DOS_OK);
    EXPECT_TRUE(S_ISLNK(modeof(dir.file("link.vgf"))));
    EXPECT_TRUE(S_ISLNK(modeof(dir.file("dangling.vgf"))));
    EXPECT_EQ(readtext(dir.file("real/font.vgf")), "new");
    EXPECT_EQ(readtext(dir.file("real/made.vgf")), "made");
}

TEST(FileReplace, NodesAreWrittenInPlaceAndStayNodes) {
    TempDir dir;
    ASSERT_EQ(mknod(dir.file("nulldev").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);  // as /dev/null
    EXPECT_EQ(replacewith(dir.file("nulldev"), "swallowed"), DOS_OK);
    EXPECT_TRUE(S_ISCHR(modeof(dir.file("nulldev"))));

    ASSERT_EQ(mknod(dir.file("fulldev").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);  // as /dev/full
    EXPECT_EQ(replacewith(dir.file("fulldev"), "no room"), DOS_WRITE_FAULT);
    EXPECT_TRUE(S_ISCHR(modeof(dir.file("fulldev"))));

    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0666), 0);
    std::string text(300000, 'p');  // more than a pipe holds at once
    auto reader = std::async(std::launch::async, [&] { return readtext(dir.file("pipe")); });
    EXPECT_EQ(replacewith(dir.file("pipe"), text), DOS_OK);
    EXPECT_EQ(reader.get(), text);
    EXPECT_TRUE(S_ISFIFO(modeof(dir.file("pipe"))));
    EXPECT_EQ(names(dir), (std::vector<std::string>{"fulldev", "nulldev", "pipe"}));
}

TEST(FileCopy, WritesIntoAPipeInOrder) {
    TempDir dir;
    std::string text;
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
    EXPECT_EQ(filecopy(source, 7, ends[1], 3, text.size() - 7, copied, end), DOS_OK);
    close(ends[1]);
    EXPECT_EQ(reader.get(), text.substr(7));
    close(ends[0]);
    fileclose(source);
}

}  // namespace
