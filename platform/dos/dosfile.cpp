// DOS file services over POSIX calls, with DOS error codes.
#include "platform/dos/dosfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <climits>
#include <ctime>
#include <utility>

#include "platform/dos/filetesthooks.h"
#include "platform/dos/hostfile.h"

namespace {

bool isdirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// DOS code for a failed open or create of hostpath.
int openerror(int err, const std::string& hostpath) {
    switch (err) {
        case ENOENT: return isdirectory(parentof(hostpath)) ? DOS_FILE_NOT_FOUND : DOS_PATH_NOT_FOUND;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return DOS_PATH_NOT_FOUND;
        case EMFILE:
        case ENFILE: return DOS_TOO_MANY_OPEN_FILES;
        case EROFS: return DOS_WRITE_PROTECTED;
        case EIO: return DOS_GENERAL_FAILURE;
        case ENOSPC:
        case EDQUOT: return DOS_DISK_FULL;
        case EXDEV: return DOS_NOT_SAME_DEVICE;
        case EPERM: return DOS_NOT_PERMITTED;  // not the permission bits: the file system or a rule refuses
        default: return DOS_ACCESS_DENIED;
    }
}

// DOS code for a failed transfer or handle call.
int ioerror(int err) {
    switch (err) {
        case EBADF: return DOS_INVALID_HANDLE;
        case EROFS: return DOS_WRITE_PROTECTED;
        case EACCES:
        case EPERM: return DOS_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT: return DOS_DISK_FULL;
        default: return DOS_GENERAL_FAILURE;
    }
}

// By default this signal kills the process when a write passes the file-size limit. Once it is
// ignored, the write fails with EFBIG instead, which the callers treat as a full disk. The static
// initialiser does this once per process.
void ignorefilesizesignal() {
    static const bool ignored = (std::signal(SIGXFSZ, SIG_IGN), true);
    (void)ignored;
}

// The mode bits are tested because root passes the system's own permission check. One write bit is
// enough to count as writable: 0444 is protected, 0644 is not.
bool writeprotected(const struct stat& st) { return (st.st_mode & 0222) == 0; }

bool mayfollow(const std::string& linkpath, const struct stat& link) {
    struct stat folder;
    if (stat(parentof(linkpath).c_str(), &folder) != 0) return false;
    bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return !shared || link.st_uid == folder.st_uid || link.st_uid == geteuid();
}

// The file a chain of symbolic links leads to, existing or not, in target;
// DOS_ACCESS_DENIED for a link that a shared folder does not let this user
// follow. A loop is left to the open that follows, which then fails.
int followlinks(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (!mayfollow(path, st)) return DOS_ACCESS_DENIED;
        char link[PATH_MAX];
        ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
        if (n <= 0) break;
        std::string next(link, static_cast<std::size_t>(n));
        path = next[0] == '/' ? next : parentof(path) + "/" + next;
    }
    target = std::move(path);
    return DOS_OK;
}

namespace {
int stepsleft = 0;
}

void filestopafter(int steps) { stepsleft = steps; }

// Counts down once for each write that took bytes and each truncation. After filestopafter(3) the
// third step kills the process, and SIGKILL leaves no chance for cleanup; at 0 the countdown is
// off.
void filestep() {
    if (stepsleft > 0 && --stepsleft == 0) kill(getpid(), SIGKILL);
}

int fileopen(std::string_view dospath, OpenMode mode, FileHandle& handle) {
    handle = NOFILE;
    std::string path = resolvepath(dospath);
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return openerror(errno, path);
    if (S_ISLNK(st.st_mode)) {
        // The file the links lead to is opened without following a link again,
        // so that none put there after the check is followed.
        int code = followlinks(std::string(path), path);
        if (code != DOS_OK) return code;
        if (stat(path.c_str(), &st) != 0) return openerror(errno, path);
    }
    if (S_ISDIR(st.st_mode)) return DOS_ACCESS_DENIED;
    if (mode == OpenMode::readwrite && writeprotected(st)) return DOS_ACCESS_DENIED;
    // A FIFO is read as a stream to its end: the open waits for its writer, as
    // cat's does (without the wait a FIFO whose writer comes later reads empty).
    int fd = open(path.c_str(), (mode == OpenMode::read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return openerror(errno, path);
    handle = fd;
    return DOS_OK;
}

int filecreate(std::string_view dospath, FileHandle& handle) {
    handle = NOFILE;
    std::string path;
    int followed = followlinks(resolvepath(dospath), path);
    if (followed != DOS_OK) return followed;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode) || writeprotected(st)) return DOS_ACCESS_DENIED;
    }
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return openerror(errno, path);
    handle = fd;
    return DOS_OK;
}

int fileread(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got) {
    got = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    // One read may bring less than asked, from a pipe for instance, so the loop runs until count
    // is reached or read returns 0. After an error, got still tells how many bytes arrived.
    while (got < count) {
        ssize_t n = read(handle, bytes + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return ioerror(errno);
        }
        if (n == 0) break;
        got += static_cast<std::uint32_t>(n);
    }
    return DOS_OK;
}

int filewrite(FileHandle handle, const void* buffer, std::uint32_t count, std::uint32_t& put) {
    ignorefilesizesignal();
    put = 0;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    while (put < count) {
        ssize_t n = write(handle, bytes + put, count - put);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The code stays DOS_OK, so a caller learns of a full disk only by comparing put with
            // count, as consoleline does.
            if (errno == ENOSPC || errno == EFBIG) return DOS_OK;
            return ioerror(errno);
        }
        if (n == 0) break;
        put += static_cast<std::uint32_t>(n);
        filestep();
    }
    return DOS_OK;
}

int fileseek(FileHandle handle, std::uint64_t position) {
    // off_t is signed: a larger position would turn negative in the cast.
    if (position > static_cast<std::uint64_t>(INT64_MAX)) return DOS_GENERAL_FAILURE;
    if (lseek(handle, static_cast<off_t>(position), SEEK_SET) < 0) return ioerror(errno);
    return DOS_OK;
}

int filetell(FileHandle handle, std::uint64_t& position) {
    off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0) return ioerror(errno);
    position = static_cast<std::uint64_t>(at);
    return DOS_OK;
}

int filelength(FileHandle handle, std::uint64_t& length) {
    struct stat st;
    if (fstat(handle, &st) != 0) return ioerror(errno);
    length = static_cast<std::uint64_t>(st.st_size);
    return DOS_OK;
}

// The cut is made at the current position, so seek first. A position beyond the end lengthens the
// file with zeros.
int filetruncate(FileHandle handle) {
    off_t at = lseek(handle, 0, SEEK_CUR);
    if (at < 0 || ftruncate(handle, at) != 0) return ioerror(errno);
    filestep();
    return DOS_OK;
}

int fileclose(FileHandle handle) {
    // Linux has released the descriptor even when close reports EINTR. A retry could close a file
    // that has since been given the same number, so EINTR counts as success.
    if (close(handle) != 0 && errno != EINTR) return ioerror(errno);
    return DOS_OK;
}

int filestamp(FileHandle handle, std::uint32_t& stamp) {
    stamp = 0;
    struct stat st;
    if (fstat(handle, &st) != 0) return ioerror(errno);
    struct tm local;
    // A time that cannot be converted leaves the stamp 0 and still counts as success.
    if (!localtime_r(&st.st_mtime, &local)) return DOS_OK;
    stamp = packdosstamp(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min, local.tm_sec);
    return DOS_OK;
}

int fileid(FileHandle handle, FileId& id) {
    struct stat st;
    if (fstat(handle, &st) != 0) return ioerror(errno);
    // Inode numbers are unique only within one device, so both are compared.
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return DOS_OK;
}

int pathid(std::string_view dospath, FileId& id) {
    std::string path = resolvepath(dospath);
    struct stat st;
    // stat follows symbolic links, so a link and the file it leads to give the same id.
    if (stat(path.c_str(), &st) != 0) return openerror(errno, path);
    id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return DOS_OK;
}

int fileinfo(FileHandle handle, FileInfo& info) {
    struct stat st;
    if (fstat(handle, &st) != 0) return ioerror(errno);
    info.nature = S_ISREG(st.st_mode)   ? FileNature::regular
                  : S_ISDIR(st.st_mode) ? FileNature::folder
                  : S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ? FileNature::stream
                                                                 : FileNature::device;
    info.length = static_cast<std::uint64_t>(st.st_size);
    info.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    return DOS_OK;
}

bool isfolder(std::string_view dospath) { return isdirectory(resolvepath(dospath)); }

// Takes a host path as it stands, without resolvepath, and removes the name: a handle still open
// on the file keeps working.
int fileremove(const std::string& hostpath) {
    if (unlink(hostpath.c_str()) != 0) return openerror(errno, hostpath);
    return DOS_OK;
}

namespace {

// One fixed transfer buffer for filecopy: pread and pwrite through it are as
// fast as copy_file_range or faster for the unaligned offsets of a library,
// and they move data down inside one file safely.
constexpr std::size_t COPY_BUFFER_BYTES = 1 << 20;
// Shared by every filecopy in the process, so two copies must not run at the same time.
unsigned char copybuffer[COPY_BUFFER_BYTES];

// Writes got bytes of the buffer at to (at the current position of a pipe or
// terminal); put is what arrived, full tells a disk that took no more.
int putchunk(FileHandle target, bool sequential, off_t to, std::size_t got, std::size_t& put, bool& full) {
    put = 0;
    while (put < got) {
        // A pipe has no positions and pwrite would fail on it, so there the bytes simply follow
        // one another and to is ignored.
        ssize_t n = sequential ? write(target, copybuffer + put, got - put)
                               : pwrite(target, copybuffer + put, got - put, to + static_cast<off_t>(put));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing is a full disk, as in filewrite.
        if ((n < 0 && (errno == ENOSPC || errno == EFBIG)) || n == 0) {
            full = true;
            return DOS_OK;
        }
        if (n < 0) return ioerror(errno);
        put += static_cast<std::size_t>(n);
        filestep();
    }
    return DOS_OK;
}

}  // namespace

int filecopy(FileHandle source, std::uint64_t from, FileHandle target, std::uint64_t to, std::uint64_t count,
             std::uint64_t& copied, FileCopyEnd& end) {
    ignorefilesizesignal();
    copied = 0;
    end = FileCopyEnd::complete;
    constexpr std::uint64_t LIMIT = static_cast<std::uint64_t>(INT64_MAX);
    if (from > LIMIT - count || to > LIMIT - count) return DOS_GENERAL_FAILURE;
    bool sequential = lseek(target, 0, SEEK_CUR) < 0 && errno == ESPIPE;
    bool stream = false;  // a source that is a FIFO is read as it comes, from where it is
    while (copied < count) {
        // Writes that start on whole pages of the target: an unaligned write
        // costs the page cache about a sixth more than an aligned one.
        std::uint64_t left = count - copied;
        std::size_t want = COPY_BUFFER_BYTES - static_cast<std::size_t>((to + copied) % COPY_BUFFER_BYTES);
        if (want > left) want = static_cast<std::size_t>(left);
        ssize_t got = stream ? read(source, copybuffer, want)
                             : pread(source, copybuffer, want, static_cast<off_t>(from + copied));
        if (got < 0 && errno == ESPIPE && !stream) {
            stream = true;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ioerror(errno);
        if (got == 0) {
            end = FileCopyEnd::sourceended;
            return DOS_OK;
        }
        std::size_t put = 0;
        bool full = false;
        int code = putchunk(target, sequential, static_cast<off_t>(to + copied), static_cast<std::size_t>(got), put,
                            full);
        copied += put;
        if (full) end = FileCopyEnd::targetfull;
        if (code != DOS_OK || full) return code;
    }
    return DOS_OK;
}

int filereserve(int handle, std::uint64_t length, int* room) {
    ignorefilesizesignal();
    *room = 1;
    // fallocate rejects a length of 0, and nothing needs reserving then.
    if (length == 0 || length > static_cast<std::uint64_t>(INT64_MAX)) return DOS_OK;
    // Mode 0 also grows a shorter file to length, with zeros in the new part; the file position
    // stays put.
    while (fallocate(handle, 0, 0, static_cast<off_t>(length)) != 0) {
        if (errno == EINTR) continue;
        // A file system that cannot reserve (EOPNOTSUPP) leaves room at 1: the copy may start and
        // will find a full disk by itself.
        if (errno == ENOSPC || errno == EFBIG) *room = 0;
        else if (errno != EOPNOTSUPP) return ioerror(errno);
        break;
    }
    return DOS_OK;
}

// With calls for 0 to 8 MB and then 8 to 16 MB, the second waits for the first 8 MB and starts the
// rest. File metadata and the disk's own cache are not flushed, so this does not replace a final
// flush.
int filewritebehind(int handle, std::uint64_t start, std::uint64_t end) {
    constexpr unsigned WAIT_AND_WRITE =
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
    // An empty range must not go further: sync_file_range takes a length of 0 as everything up to
    // the end of the file. The test for start > 0 below has the same reason.
    if (end <= start) return DOS_OK;
    // The part before start was started by the call before: wait for it, so
    // the dirty data stay bounded while the disk keeps busy.
    if (start > 0 && sync_file_range(handle, 0, static_cast<off_t>(start), WAIT_AND_WRITE) != 0) return ioerror(errno);
    if (sync_file_range(handle, static_cast<off_t>(start), static_cast<off_t>(end - start), SYNC_FILE_RANGE_WRITE) != 0)
        return ioerror(errno);
    return DOS_OK;
}

int filelock(int handle, int exclusive, int wait) {
    int operation = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    // A signal does not end the wait, the lock is asked for again. The lock belongs to the opening
    // of the file, so a second open in the same process conflicts as well.
    while (flock(handle, operation) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? DOS_LOCK_VIOLATION : ioerror(errno);
    }
    return DOS_OK;
}
