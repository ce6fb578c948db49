/* A fault layer for the file calls of a program, loaded with LD_PRELOAD.
 *
 * QVG_FAULT=KIND:N:ERRNO makes the N-th call of KIND fail with ERRNO (ENOSPC,
 * EIO, EXDEV, EPERM), without doing it; KIND:N+:ERRNO makes that call and
 * every later one of KIND fail (a disk that stays full). ERRNO may also be
 * KILL: the program is killed (SIGKILL) just before that call; or SHORT, for
 * write: that write takes only half its bytes. The kinds are those of the
 * log below, and create (an open with O_TMPFILE or O_CREAT | O_EXCL, or
 * mkostemp) and close (of a regular file; it is closed all the same, as
 * Linux does). QVG_FAULT_LOG=PATH writes one line per call to PATH, in the
 * order they happened:
 *   write INODE OFFSET HEX      data written to a regular file
 *   truncate INODE LENGTH       fallocate INODE LENGTH
 *   fsync INODE                 a file flushed (fsync or fdatasync)
 *   dirfsync INODE              a directory flushed
 *   rename FROM TO              link INODE NAME        unlink NAME
 *   create INODE                a new file (O_TMPFILE or O_EXCL): an inode
 *                               number may come back for a new file
 *   close INODE                 a regular file closed
 *   failed KIND                 a call this layer failed
 *   unlocked NAME               see QVG_FAULT_HELD below
 * Names are the last component of the path; only regular files and
 * directories count, so the console and pipes pass untouched. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

enum kind { WRITE, FSYNC, DIRFSYNC, RENAME, LINK, UNLINK, FALLOCATE, TRUNCATE, CREATE, CLOSE, KINDS };
static const char* const KIND_NAMES[KINDS] = {"write",  "fsync",     "dirfsync", "rename", "link",
                                              "unlink", "fallocate", "truncate", "create", "close"};

/* faulterrno is an errno, or one of these. */
enum { KILLED = -1, SHORTENED = -2 };
static int faultkind = -1, faultnth = 0, faultonward = 0, faulterrno = 0, logfd = -1, ready = 0;
/* Calls seen so far of each kind, in this process, counted by failing(). */
static int counts[KINDS];

/* The next definitions of these functions after this layer. The log is written through real_write,
   so that its own lines are neither counted nor logged. */
static ssize_t (*real_write)(int, const void*, size_t);
static ssize_t (*real_pwrite)(int, const void*, size_t, off_t);
static ssize_t (*real_pwrite64)(int, const void*, size_t, off_t);

static void setup(void) {
    if (ready) return;
    ready = 1;
    real_write = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    real_pwrite = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
    real_pwrite64 = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
    const char* fault = getenv("QVG_FAULT");
    if (fault) {
        char kind[32], nth[16], err[32];
        if (sscanf(fault, "%31[a-z]:%15[0-9+]:%31s", kind, nth, err) == 3) {
            for (int k = 0; k < KINDS; ++k)
                if (strcmp(kind, KIND_NAMES[k]) == 0) faultkind = k;
            faultnth = atoi(nth);
            faultonward = strchr(nth, '+') != NULL;
            faulterrno = strcmp(err, "ENOSPC") == 0  ? ENOSPC
                         : strcmp(err, "EXDEV") == 0 ? EXDEV
                         : strcmp(err, "EPERM") == 0 ? EPERM
                         : strcmp(err, "KILL") == 0  ? KILLED
                         : strcmp(err, "SHORT") == 0 ? SHORTENED
                                                     : EIO;
        }
    }
    const char* log = getenv("QVG_FAULT_LOG");
    /* The layer's own files are opened past it. */
    int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    if (log) logfd = real_open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
}

static void logline(const char* format, ...) {
    if (logfd < 0) return;
    char line[1024];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    /* vsnprintf returns the length the whole line would need, so a longer one is cut to the 1023
       characters that fit. */
    if (n > 0) real_write(logfd, line, (size_t)n < sizeof line ? (size_t)n : sizeof line - 1);
}

/* QVG_FAULT_HELD=NAME: from the first call at which NAME is seen locked by
 * the program (flock, exclusive), every later call checks that it still is,
 * and logs "unlocked NAME" when not. */
static void checkheld(void) {
    static int seen = 0;
    const char* name = getenv("QVG_FAULT_HELD");
    if (!name) return;
    int saved = errno;
    int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    int (*real_close)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    int fd = real_open(name, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        int locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        real_close(fd);
        if (locked) seen = 1;
        else if (seen) logline("unlocked %s\n", name);
    }
    errno = saved;
}

/* The fault for this call: 0 for none; a kill happens here. */
static int faultfor(int kind) {
    setup();
    checkheld();
    ++counts[kind];
    if (kind != faultkind || (faultonward ? counts[kind] < faultnth : counts[kind] != faultnth)) return 0;
    logline("failed %s\n", KIND_NAMES[kind]);
    if (faulterrno == KILLED) kill(getpid(), SIGKILL);
    return faulterrno;
}

/* True when this call is the one to fail: errno is set, the caller returns -1. */
static int failing(int kind) {
    int fault = faultfor(kind);
    if (fault <= 0) return 0;
    errno = fault;
    return 1;
}

/* Gives 0 for a regular file, 1 for a directory and -1 for what the wrappers pass on without
   counting or logging. Descriptors 0 to 2 give -1 even when they are regular files. */
static int kindoffd(int fd, ino_t* inode) {
    struct stat st;
    if (fd <= 2) return -1; /* the console and the test's capture of it */
    if (fstat(fd, &st) != 0) return -1;
    *inode = st.st_ino;
    return S_ISREG(st.st_mode) ? 0 : S_ISDIR(st.st_mode) ? 1 : -1;
}

/* "dir/a.txt" gives "a.txt", and a path without a slash comes back whole. The result points into
   path. */
static const char* lastpart(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

/* count is what the real call returned, so a short write logs only the bytes that were taken, and
   a failed one logs nothing. */
static void logwrite(ino_t inode, off_t offset, const void* data, ssize_t count) {
    if (logfd < 0 || count <= 0) return;
    /* Only the start of the line goes through logline(), whose 1024-byte buffer would cut longer
       data. */
    logline("write %lu %lld ", (unsigned long)inode, (long long)offset);
    static const char HEX[] = "0123456789abcdef";
    char chunk[512];
    const unsigned char* bytes = (const unsigned char*)data;
    for (ssize_t i = 0; i < count;) {
        size_t n = 0;
        /* A chunk holds the digits of 256 bytes; the test on n makes sure that both digits of a
           byte fit. */
        for (; n + 2 <= sizeof chunk && i < count; ++i) {
            chunk[n++] = HEX[bytes[i] >> 4];
            chunk[n++] = HEX[bytes[i] & 15];
        }
        real_write(logfd, chunk, n);
    }
    real_write(logfd, "\n", 1);
}

static ssize_t writing(int fd, const void* data, size_t count, off_t offset, int positioned,
                       ssize_t (*real)(int, const void*, size_t, off_t)) {
    setup();
    ino_t inode = 0;
    if (kindoffd(fd, &inode) != 0) return positioned ? real(fd, data, count, offset) : real_write(fd, data, count);
    int fault = faultfor(WRITE);
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    if (fault == SHORTENED && count > 1) count /= 2;
    if (!positioned) offset = lseek(fd, 0, SEEK_CUR);
    ssize_t n = positioned ? real(fd, data, count, offset) : real_write(fd, data, count);
    logwrite(inode, offset, data, n);
    return n;
}

ssize_t write(int fd, const void* data, size_t count) { return writing(fd, data, count, 0, 0, NULL); }
ssize_t pwrite(int fd, const void* data, size_t count, off_t offset) {
    /* Needed although writing() calls it too: real_pwrite is read as an argument before writing()
       starts, and would still be null on the first call. */
    setup();
    return writing(fd, data, count, offset, 1, real_pwrite);
}
ssize_t pwrite64(int fd, const void* data, size_t count, off_t offset) {
    setup();
    return writing(fd, data, count, offset, 1, real_pwrite64);
}

/* Serves fsync and fdatasync, which share their counts and log words. name picks the real
   function, so the weaker flush is not turned into the stronger one. */
static int flushing(int fd, const char* name) {
    setup();
    ino_t inode = 0;
    int kind = kindoffd(fd, &inode);
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, name);
    if (kind < 0) return real(fd);
    if (failing(kind == 1 ? DIRFSYNC : FSYNC)) return -1;
    int result = real(fd);
    /* Logged only after success, so a line in the log means that the flush was done. */
    if (result == 0) logline("%s %lu\n", kind == 1 ? "dirfsync" : "fsync", (unsigned long)inode);
    return result;
}

int fsync(int fd) { return flushing(fd, "fsync"); }
int fdatasync(int fd) { return flushing(fd, "fdatasync"); }

static int truncating(int fd, off_t length, const char* name) {
    setup();
    ino_t inode = 0;
    int (*real)(int, off_t) = (int (*)(int, off_t))dlsym(RTLD_NEXT, name);
    if (kindoffd(fd, &inode) != 0) return real(fd, length);
    /* Both spellings of ftruncate count towards the same N. */
    if (failing(TRUNCATE)) return -1;
    int result = real(fd, length);
    if (result == 0) logline("truncate %lu %lld\n", (unsigned long)inode, (long long)length);
    return result;
}

int ftruncate(int fd, off_t length) { return truncating(fd, length, "ftruncate"); }
int ftruncate64(int fd, off_t length) { return truncating(fd, length, "ftruncate64"); }

static int allocating(int fd, int mode, off_t offset, off_t length, const char* name) {
    setup();
    ino_t inode = 0;
    int (*real)(int, int, off_t, off_t) = (int (*)(int, int, off_t, off_t))dlsym(RTLD_NEXT, name);
    if (kindoffd(fd, &inode) != 0) return real(fd, mode, offset, length);
    if (failing(FALLOCATE)) return -1;
    int result = real(fd, mode, offset, length);
    /* Logs the end of the range, not its length: offset 4096 and length 8192 give 12288. */
    if (result == 0) logline("fallocate %lu %lld\n", (unsigned long)inode, (long long)(offset + length));
    return result;
}

int fallocate(int fd, int mode, off_t offset, off_t length) {
    return allocating(fd, mode, offset, length, "fallocate");
}
int fallocate64(int fd, int mode, off_t offset, off_t length) {
    return allocating(fd, mode, offset, length, "fallocate64");
}

int renameat2(int olddir, const char* from, int newdir, const char* to, unsigned flags) {
    /* Renames, links and unlinks have no check by kindoffd(), so each such call counts, whatever
       the file's type. failing() also runs setup(). */
    if (failing(RENAME)) return -1;
    int (*real)(int, const char*, int, const char*, unsigned) =
        (int (*)(int, const char*, int, const char*, unsigned))dlsym(RTLD_NEXT, "renameat2");
    int result = real(olddir, from, newdir, to, flags);
    /* RENAME_EXCHANGE swaps two names that both go on existing, so it gets its own word,
       "exchange", though it counts as a rename for QVG_FAULT. */
    if (result == 0) logline("%s %s %s\n", flags & RENAME_EXCHANGE ? "exchange" : "rename", lastpart(from), lastpart(to));
    return result;
}

int renameat(int olddir, const char* from, int newdir, const char* to) {
    if (failing(RENAME)) return -1;
    int (*real)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    int result = real(olddir, from, newdir, to);
    if (result == 0) logline("rename %s %s\n", lastpart(from), lastpart(to));
    return result;
}

/* Goes through the renameat() above, which counts and logs it once. link() and unlink() do the
   same with their own calls. */
int rename(const char* from, const char* to) { return renameat(AT_FDCWD, from, AT_FDCWD, to); }

int linkat(int olddir, const char* from, int newdir, const char* to, int flags) {
    if (failing(LINK)) return -1;
    struct stat st;
    /* Finds the inode of the file being linked. With AT_EMPTY_PATH and an empty name that is
       olddir itself, as when an O_TMPFILE file gets its name; otherwise a symbolic link is
       followed only if linkat would follow it. */
    int found = (flags & AT_EMPTY_PATH) && *from == '\0'
                    ? fstat(olddir, &st)
                    : fstatat(olddir, from, &st, flags & AT_SYMLINK_FOLLOW ? 0 : AT_SYMLINK_NOFOLLOW);
    int (*real)(int, const char*, int, const char*, int) =
        (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    int result = real(olddir, from, newdir, to, flags);
    /* If the inode was not found, the link is still made but not logged. */
    if (result == 0 && found == 0) logline("link %lu %s\n", (unsigned long)st.st_ino, lastpart(to));
    return result;
}

int link(const char* from, const char* to) { return linkat(AT_FDCWD, from, AT_FDCWD, to, 0); }

int unlinkat(int dir, const char* name, int flags) {
    if (failing(UNLINK)) return -1;
    int (*real)(int, const char*, int) = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    int result = real(dir, name, flags);
    /* A directory removed with AT_REMOVEDIR is logged with the same word. */
    if (result == 0) logline("unlink %s\n", lastpart(name));
    return result;
}

int unlink(const char* name) { return unlinkat(AT_FDCWD, name, 0); }

/* Logs a new file and hands fd back unchanged, failures included. O_TMPFILE consists of several
   bits, one shared with O_DIRECTORY, so the whole mask is compared. O_CREAT without O_EXCL is not
   logged, as the file may have existed before. */
static int created(int fd, int flags) {
    ino_t inode = 0;
    if (fd >= 0 && ((flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) &&
        kindoffd(fd, &inode) == 0)
        logline("create %lu\n", (unsigned long)inode);
    return fd;
}

/* The mode argument is there only with these flags; reading it without them would be undefined. */
static int needsmode(int flags) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE; }

static int creating(int flags) {
    return (flags & O_TMPFILE) == O_TMPFILE || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
}

int openat(int dir, const char* path, int flags, ...) {
    setup();
    va_list args;
    va_start(args, flags);
    mode_t mode = needsmode(flags) ? va_arg(args, mode_t) : 0;
    va_end(args);
    int (*real)(int, const char*, int, ...) = (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, "openat");
    if (creating(flags) && failing(CREATE)) return -1;
    return created(real(dir, path, flags, mode), flags);
}

/* open64 is open on the 64-bit hosts the tests run on. */
int open(const char* path, int flags, ...) {
    setup();
    va_list args;
    va_start(args, flags);
    mode_t mode = needsmode(flags) ? va_arg(args, mode_t) : 0;
    va_end(args);
    int (*real)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    if (creating(flags) && failing(CREATE)) return -1;
    return created(real(path, flags, mode), flags);
}

int mkostemp(char* pattern, int flags) {
    setup();
    int (*real)(char*, int) = (int (*)(char*, int))dlsym(RTLD_NEXT, "mkostemp");
    if (failing(CREATE)) return -1;
    return created(real(pattern, flags), O_CREAT | O_EXCL);
}

int close(int fd) {
    setup();
    int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "close");
    ino_t inode = 0;
    if (kindoffd(fd, &inode) != 0) return real(fd);
    int fault = faultfor(CLOSE);
    int result = real(fd);
    if (result == 0) logline("close %lu\n", (unsigned long)inode);
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return result;
}
