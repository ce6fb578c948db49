// Replace-by-rename: the one way this file layer writes a whole file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/dos/dosfile.h"
#include "platform/dos/hostfile.h"

namespace {

// A temporary is named after its target, ".NAME.partial", so that the next
// writer of that target finds what a killed one left there. The writer holds
// an exclusive lock on its temporary from before it takes that name: one
// without a lock is a dead writer's and goes. When the name is held by a
// live writer, or too long, a random one of the same start is taken.
constexpr char TEMP_SUFFIX[] = ".partial";
constexpr char RANDOM_SUFFIX[] = "-XXXXXX";

// The temporary's name for the target name in temp (size 256); false when
// it does not fit. A random one for a name too long to hold is ".partial-XXXXXX".
bool tempnamefor(const char* name, char* temp, std::size_t size, bool random) {
    int n = std::snprintf(temp, size, ".%s%s%s", name, TEMP_SUFFIX, random ? RANDOM_SUFFIX : "");
    if (n > 0 && static_cast<std::size_t>(n) < size) return true;
    if (random) std::snprintf(temp, size, "%s%s", TEMP_SUFFIX, RANDOM_SUFFIX);
    return random;
}

// Removes the temporary a killed writer of the target left in dir: one that
// no live writer holds locked. Costs one open that finds nothing as a rule.
void removestale(int dir, const char* name) {
    char temp[256];
    if (!tempnamefor(name, temp, sizeof temp, false)) return;
    int fd = openat(dir, temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dir, temp, 0);
    close(fd);
}

// A file without a name in dir, or -1 with errno set.
int unnamedfile(int dir, mode_t mode) { return openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode); }

bool notmpfile(int err) { return err == EOPNOTSUPP || err == EISDIR || err == EINVAL; }

// A new file beside the target, named after it (its name in temp), locked
// as a live writer's; -1 with errno set.
int namedtempfile(int dir, const std::string& dirpath, const char* name, char* temp, std::size_t size) {
    int fd = -1;
    bool fits = tempnamefor(name, temp, size, false);
    if (fits) {
        fd = openat(dir, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            removestale(dir, name);
            fd = openat(dir, temp, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        }
    }
    if ((!fits || (fd < 0 && errno == EEXIST)) && tempnamefor(name, temp, size, true)) {
        std::string path = (dirpath == "." ? std::string() : dirpath + "/") + temp;
        fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd >= 0) std::snprintf(temp, size, "%s", path.c_str() + path.size() - std::strlen(temp));
    }
    if (fd < 0) {
        temp[0] = '\0';
        return -1;
    }
    (void)flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Where the complete contents for a device or FIFO wait until the commit.
int spoolfile() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = dir && *dir ? dir : "/tmp";
    int fd = open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || !notmpfile(errno)) return fd;
    std::string pattern = path + "/.spool" + TEMP_SUFFIX + RANDOM_SUFFIX;
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0) unlink(pattern.c_str());
    return fd;
}

// Gives the unnamed file fd the name in dir; fails with EEXIST when taken.
int linkinto(int fd, int dir, const char* name) {
    char proc[32];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, proc, dir, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return -1;
    return linkat(fd, "", dir, name, AT_EMPTY_PATH);  // no /proc: needs the privilege to link by handle
}

// A name beside the target for the finished file, linked to it: the
// target's temporary name, or a random one when a live writer holds that.
int linkundertempname(FileReplacement* r) {
    (void)flock(r->handle, LOCK_EX | LOCK_NB);  // before the name: never taken for a dead writer's
    if (tempnamefor(r->name, r->temp, sizeof r->temp, false)) {
        if (linkinto(r->handle, r->directory, r->temp) == 0) return 0;
        if (errno == EEXIST) {
            removestale(r->directory, r->name);
            if (linkinto(r->handle, r->directory, r->temp) == 0) return 0;
        }
        if (errno != EEXIST) {
            r->temp[0] = '\0';
            return -1;
        }
    }
    for (int tries = 0; tries < 100; ++tries) {
        unsigned char noise[6];
        if (getentropy(noise, sizeof noise) != 0 || !tempnamefor(r->name, r->temp, sizeof r->temp, true)) {
            r->temp[0] = '\0';
            return -1;
        }
        char* x = r->temp + std::strlen(r->temp) - 6;
        for (unsigned char b : noise) *x++ = "abcdefghijklmnopqrstuvwxyz0123456789"[b % 36];
        if (linkinto(r->handle, r->directory, r->temp) == 0) return 0;
        r->temp[0] = '\0';
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// DOS code for a failed link or rename of the finished file: a full disk, a
// name on another file system and a file system that refuses links each say so.
int linkerror(int err, const std::string& name) {
    if (err == EPERM) return DOS_NOT_PERMITTED;
    return openerror(err, name);
}

// A file that may not be replaced: a directory, a file with the read-only
// attribute (even for root), or one this user may not write; renaming over
// it would get round its permissions.
bool mustkeep(int dir, const char* name, const struct stat& st) {
    if (S_ISDIR(st.st_mode) || writeprotected(st)) return true;
    return faccessat(dir, name, W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Another program may have given the old file another case of its name
// between the start and the commit (DATA.TXT for Data.txt): then the commit
// made a second name. The old file still has a name (a link count) then; the
// name of its folder that folds to the target's and leads to it takes the
// new file in its place, so that one name results. Costs one fstat as a rule.
void keeponename(FileReplacement* r) {
    struct stat old;
    if (r->oldfile < 0 || fstat(r->oldfile, &old) != 0 || old.st_nlink == 0) return;
    int copy = dup(r->directory);
    DIR* folder = copy >= 0 ? fdopendir(copy) : nullptr;
    if (!folder) {
        if (copy >= 0) close(copy);
        return;
    }
    const std::string key = dosfolded(r->name);
    std::string other;
    while (dirent* entry = readdir(folder)) {
        struct stat st;
        if (std::strcmp(entry->d_name, r->name) != 0 && dosfolded(entry->d_name) == key &&
            fstatat(r->directory, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_ino == old.st_ino &&
            st.st_dev == old.st_dev)
            other = entry->d_name;
    }
    closedir(folder);
    if (!other.empty() && renameat(r->directory, r->name, r->directory, other.c_str()) == 0)
        std::snprintf(r->name, sizeof r->name, "%s", other.c_str());
}

int fail(FileReplacement* r, int code) {
    filereplaceabandon(r);
    return code;
}

// Writes the spooled contents onto the device or FIFO. A FIFO without a
// reader is refused rather than waited on (access denied); one with a reader
// takes the contents at the pace it reads them.
int writeinplace(FileReplacement* r) {
    int node = openat(r->directory, r->name, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
    if (node < 0) return openerror(errno, r->name);
    fcntl(node, F_SETFL, fcntl(node, F_GETFL) & ~O_NONBLOCK);
    struct stat st;
    int code = fstat(r->handle, &st) == 0 ? DOS_OK : ioerror(errno);
    std::uint64_t copied = 0;
    FileCopyEnd end = FileCopyEnd::complete;
    if (code == DOS_OK) code = filecopy(r->handle, 0, node, 0, static_cast<std::uint64_t>(st.st_size), copied, end);
    if (code == DOS_OK && end != FileCopyEnd::complete) code = DOS_WRITE_FAULT;
    if (close(node) != 0 && code == DOS_OK && errno != EINTR) code = ioerror(errno);
    return code;
}

}  // namespace

int filereplacebegin(const char* dospath, FileReplacement* r) {
    *r = FileReplacement{};
    r->handle = r->directory = r->oldfile = -1;
    if (!dospath) return DOS_PATH_NOT_FOUND;
    std::string target;
    int followed = followlinks(resolvepath(dospath), target);
    if (followed != DOS_OK) return followed;
    std::size_t slash = target.find_last_of('/');
    std::string dirpath = parentof(target);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name.size() >= sizeof r->name) return DOS_PATH_NOT_FOUND;
    std::snprintf(r->name, sizeof r->name, "%s", name.c_str());
    r->directory = open(dirpath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r->directory < 0) return fail(r, openerror(errno, target));
    removestale(r->directory, r->name);

    struct stat st;
    r->existed = fstatat(r->directory, r->name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (r->existed && mustkeep(r->directory, r->name, st)) return fail(r, DOS_ACCESS_DENIED);
    if (r->existed && S_ISLNK(st.st_mode)) return fail(r, DOS_PATH_NOT_FOUND);  // a loop of links
    r->inplace = !r->existed || S_ISREG(st.st_mode) ? 0 : S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? 2 : 1;
    if (r->inplace) {
        r->handle = spoolfile();
        return r->handle < 0 ? fail(r, openerror(errno, target)) : DOS_OK;
    }

    r->handle = unnamedfile(r->directory, 0666);
    r->unnamed = r->handle >= 0;
    if (r->handle < 0 && notmpfile(errno)) {
        r->handle = namedtempfile(r->directory, dirpath, r->name, r->temp, sizeof r->temp);
        // mkostemp makes the file private; give it the mode a new file gets.
        mode_t mask = umask(0);
        umask(mask);
        if (r->handle >= 0) fchmod(r->handle, 0666 & ~mask);
    }
    if (r->handle < 0) return fail(r, openerror(errno, target));
    if (r->existed) {
        // To tell at the commit whether the old file kept another name, and
        // to hold it locked while a group keeps it under a temporary name.
        r->oldfile = openat(r->directory, r->name, O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        // The owner first: a change of owner clears the set-id bits.
        if (st.st_uid != geteuid() || st.st_gid != getegid()) (void)fchown(r->handle, st.st_uid, st.st_gid);
        fchmod(r->handle, st.st_mode & 07777);
    }
    return DOS_OK;
}

void filereplacetidy(const char* dospath) {
    std::string target;
    if (!dospath || followlinks(resolvepath(dospath), target) != DOS_OK) return;
    std::size_t slash = target.find_last_of('/');
    int dir = open(parentof(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    removestale(dir, slash == std::string::npos ? target.c_str() : target.c_str() + slash + 1);
    close(dir);
}

int filereplacecommit(FileReplacement* r, int onlyifabsent) {
    if (r->inplace) {
        int code = writeinplace(r);
        if (code != DOS_OK) return code;
        r->placed = 1;
        close(r->directory);
        r->directory = -1;
        return DOS_OK;
    }
    struct stat st;
    bool present = fstatat(r->directory, r->name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (present && onlyifabsent) return DOS_FILE_EXISTS;
    if (present && mustkeep(r->directory, r->name, st)) return DOS_ACCESS_DENIED;
    // Old contents are at stake only when a file is replaced: then the new
    // ones must be on the disk before the name moves to them.
    bool flush = present;
    if (flush) {
        if (fdatasync(r->handle) != 0) return ioerror(errno);
        filestep();
    }
    if (r->unnamed) {
        bool linked = !present && linkinto(r->handle, r->directory, r->name) == 0;
        if (!linked && onlyifabsent && errno == EEXIST) return DOS_FILE_EXISTS;  // never present here
        if (!linked && !present && errno != EEXIST) return linkerror(errno, r->name);
        if (!linked) {
            // A file took the name meanwhile: it is replaced as one that was
            // there, checked and with the new contents on the disk first.
            if (fstatat(r->directory, r->name, &st, AT_SYMLINK_NOFOLLOW) == 0 && mustkeep(r->directory, r->name, st))
                return DOS_ACCESS_DENIED;
            if (!flush && fdatasync(r->handle) != 0) return ioerror(errno);
            flush = true;
            if (linkundertempname(r) != 0) return linkerror(errno, r->name);
            r->unnamed = 0;
        }
    } else if (onlyifabsent) {
        if (linkat(r->directory, r->temp, r->directory, r->name, 0) != 0)
            return errno == EEXIST ? DOS_FILE_EXISTS : linkerror(errno, r->name);
        r->placed = 1;
        // The temporary name is left to the abandon when it cannot go now.
        if (unlinkat(r->directory, r->temp, 0) == 0) r->temp[0] = '\0';
    }
    if (r->temp[0] && !r->placed) {
        if (renameat(r->directory, r->temp, r->directory, r->name) != 0) return linkerror(errno, r->name);
        r->temp[0] = '\0';
    }
    r->unnamed = 0;
    r->placed = 1;
    filestep();
    keeponename(r);
    // From here the name leads to the new file whatever the flush says.
    int code = flush && fsync(r->directory) != 0 && errno != EINVAL ? ioerror(errno) : DOS_OK;
    if (r->temp[0]) unlinkat(r->directory, r->temp, 0);
    r->temp[0] = '\0';
    close(r->directory);
    r->directory = -1;
    if (r->oldfile >= 0) close(r->oldfile);
    r->oldfile = -1;
    return code;
}

namespace {

// Swaps two names of a folder in one step, where the host can (Linux's
// renameat2); elsewhere ENOSYS, and the group falls back to plain renames.
int exchangenames(int directory, const char* a, const char* b) {
#ifdef RENAME_EXCHANGE
    return renameat2(directory, a, directory, b, RENAME_EXCHANGE);
#else
    (void)directory, (void)a, (void)b;
    errno = ENOSYS;
    return -1;
#endif
}

// Puts the finished file i of a group in its target's place. An existing
// target is exchanged with the new file, so that it stays under the
// temporary name until the whole group is in place and can be put back.
int placeingroup(FileReplacement* r, bool present, bool& exchanged) {
    exchanged = false;
    // Under the temporary name the old file is then no dead writer's to remove.
    if (present && r->oldfile >= 0) (void)flock(r->oldfile, LOCK_EX | LOCK_NB);
    if (present && exchangenames(r->directory, r->temp, r->name) == 0) {
        exchanged = true;
        filestep();
        return DOS_OK;
    }
    if (present && errno != EINVAL && errno != ENOSYS) return linkerror(errno, r->name);
    if (renameat(r->directory, r->temp, r->directory, r->name) != 0) return linkerror(errno, r->name);
    r->temp[0] = '\0';
    filestep();
    return DOS_OK;
}

// Takes a placed file of a group back out: the old file returns from its
// temporary name, or the new name goes when there was no old file. When
// that fails the new file stays in place.
void unplace(FileReplacement* r, bool exchanged) {
    bool undone = exchanged ? exchangenames(r->directory, r->temp, r->name) == 0
                            : unlinkat(r->directory, r->name, 0) == 0;
    if (!undone) {
        r->placed = 1;
        r->temp[0] = '\0';  // the old file, kept under that name rather than lost
    }
}

// The temporary names of a group that did not take its place go, so that
// a halt right after the failure leaves nothing behind.
void dropnames(FileReplacement* const* group, int count) {
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        if (!r->placed && r->temp[0] && unlinkat(r->directory, r->temp, 0) == 0) r->temp[0] = '\0';
    }
}

}  // namespace

int filereplacecommitgroup(FileReplacement* const* group, int count) {
    bool exchanged[8] = {};
    if (count > 8) return DOS_GENERAL_FAILURE;
    // A FIFO takes its part only while the others wait for it, or never: no
    // group is written into one.
    for (int i = 0; i < count; ++i)
        if (group[i]->inplace == 2) return DOS_NOT_PERMITTED;
    // Every file complete on the disk and named beside its target first.
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        if (r->inplace) continue;
        int code = fdatasync(r->handle) != 0 ? ioerror(errno) : DOS_OK;
        if (code == DOS_OK) filestep();
        if (code == DOS_OK && r->unnamed) code = linkundertempname(r) != 0 ? linkerror(errno, r->name) : DOS_OK;
        if (code != DOS_OK) {
            dropnames(group, count);
            return code;
        }
        r->unnamed = 0;
    }
    // Every target checked before the first takes its place, so that between
    // the first placement and the last there are only the renames: a kill
    // can split the group only there (the next write of it puts both right).
    bool present[8] = {};
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        struct stat st;
        present[i] = !r->inplace && fstatat(r->directory, r->name, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if (present[i] && mustkeep(r->directory, r->name, st)) {
            dropnames(group, count);
            return DOS_ACCESS_DENIED;
        }
    }
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        int code = r->inplace ? DOS_OK : placeingroup(r, present[i], exchanged[i]);
        if (code != DOS_OK) {
            for (int j = i - 1; j >= 0; --j)
                if (!group[j]->inplace) unplace(group[j], exchanged[j]);
            dropnames(group, count);
            return code;
        }
    }
    int code = DOS_OK;
    for (int i = 0; i < count; ++i) {
        FileReplacement* r = group[i];
        if (r->inplace) {
            int written = writeinplace(r);
            if (code == DOS_OK) code = written;
            continue;
        }
        r->placed = 1;
        // The old file, now out of use; one that cannot go keeps its name in
        // temp, for the caller to say where it is, and is reported.
        if (r->temp[0] && unlinkat(r->directory, r->temp, 0) != 0) {
            if (code == DOS_OK) code = ioerror(errno);
        } else {
            r->temp[0] = '\0';
        }
        if (fsync(r->directory) != 0 && errno != EINVAL && code == DOS_OK) code = ioerror(errno);
        close(r->directory);
        r->directory = -1;
        if (r->oldfile >= 0) close(r->oldfile);
        r->oldfile = -1;
    }
    return code;
}

void filereplaceabandon(FileReplacement* r) {
    if (r->oldfile >= 0) close(r->oldfile);
    r->oldfile = -1;
    if (r->handle >= 0) close(r->handle);
    if (r->directory >= 0 && r->temp[0]) unlinkat(r->directory, r->temp, 0);
    if (r->directory >= 0) close(r->directory);
    r->handle = r->directory = -1;
    r->temp[0] = '\0';
}
