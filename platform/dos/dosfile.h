#pragma once
// DOS file services on a Linux host.
//
// Every call returns a DOS error code (0 on success). Names are resolved as DOS
// resolves them: case-insensitively, with '\' accepted as a separator.
#include "platform/capi.h"
#include "platform/dos/filehandle.h"

#ifdef __cplusplus
#include <string>
#include <string_view>

// The DOS error codes this system uses, kept in one place.
enum DosError : int {
    DOS_OK = 0,
    DOS_NOT_PERMITTED = 1,  // invalid function: the file system does not allow it (a link, say)
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_OPEN_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_NOT_SAME_DEVICE = 17,  // a rename or link across file systems
    DOS_WRITE_FAULT = 29,
    DOS_LOCK_VIOLATION = 33,
    DOS_DISK_FULL = 39,  // no room for a name or for the data a flush sends
    DOS_FILE_EXISTS = 80,
    DOS_WRITE_PROTECTED = 150,  // critical error 0 (write-protected disk): read-only file system
    DOS_GENERAL_FAILURE = 162,  // critical error 12 (general failure): I/O error
};

// The DOS error code in words ("Access denied"), as messages give it.
std::string dosmessage(int code);
// The same in lower-case words for the end of a message ("disk full").
std::string dosproblem(int code);

enum class OpenMode { read, readwrite };

// Host path for a DOS name: each component that does not exist exactly is
// matched case-insensitively (the first match in byte order); components that
// match nothing are kept as given. Opening and creating both go through it, so
// creating OUT.VGF replaces an existing out.vgf.
std::string resolvepath(std::string_view dospath);

// Open an existing file. readwrite is refused (access denied) for a file
// without write permission, as DOS refuses a read-only file, even for root.
// A FIFO's open waits for its writer.
int fileopen(std::string_view dospath, OpenMode mode, FileHandle& handle);

// Create a file, or truncate the existing one. A file without write
// permission is refused with access denied and left as it is.
int filecreate(std::string_view dospath, FileHandle& handle);

// Read up to count bytes; got < count only at the end of the file.
int fileread(FileHandle handle, void* buffer, std::uint32_t count, std::uint32_t& got);

// Write count bytes. A disk that cannot take them all (full, or over the
// file-size limit) gives a short count and code 0, as DOS does.
int filewrite(FileHandle handle, const void* buffer, std::uint32_t count, std::uint32_t& put);

int fileseek(FileHandle handle, std::uint64_t position);
int filetell(FileHandle handle, std::uint64_t& position);
int filelength(FileHandle handle, std::uint64_t& length);
// Cut the file at its current position.
int filetruncate(FileHandle handle);
int fileclose(FileHandle handle);

// Packed DOS date and time of the file's modification time, local time:
// time in the low word, date in the high word; 0 before 1980 (or after 2107).
int filestamp(FileHandle handle, std::uint32_t& stamp);
std::uint32_t packdosstamp(int year, int month, int day, int hour, int minute, int second);

// Device and inode, to tell whether two names lead to the same file.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
int fileid(FileHandle handle, FileId& id);
int pathid(std::string_view dospath, FileId& id);

// What an open file is, from one look at it: a regular file (its length is
// its size; procfs's say 0 and must be read to their end), a stream (a FIFO
// or socket, read to its end) or a device (a terminal, /dev/zero: no end).
enum class FileNature { regular, stream, device, folder };
struct FileInfo {
    FileNature nature = FileNature::regular;
    std::uint64_t length = 0;
    FileId id;
};
int fileinfo(FileHandle handle, FileInfo& info);
// The name leads to a folder (a failed open says only "access denied").
bool isfolder(std::string_view dospath);

// Writing a file that appears whole or not at all. filereplacebegin gives a
// handle to a new, empty file beside the target (unnamed where the file system
// allows, so that a killed program leaves nothing behind); filereplacecommit
// puts it in the target's place in one step. A symbolic link is followed: the
// file it leads to is replaced and the link stays. An existing target keeps
// its permission bits and owner, and is flushed to disk before the rename and
// the directory after it. A target that is not a regular file (a device, a
// FIFO) is written in place with the complete contents at commit, as cp
// does; a FIFO without a reader then is refused with access denied rather
// than waited on, and a group refuses a FIFO. A target without write
// permission is refused with access denied.
struct FileReplacement {
    int handle;     // the new contents go here; still open after the commit
    int existed;    // a file of the target's name was there at the start
    int inplace;    // ... and it is a device (1), FIFO or socket (2), written in place
    int unnamed;    // handle has no name yet
    int directory;  // the target's directory
    char name[256];  // the target in that directory
    char temp[256];  // the temporary file's name there, when it has one
    int placed;      // the commit put the new file under the target's name
    int oldfile;     // the file replaced (open for reading), to find it under another name
};
int filereplacebegin(const char* dospath, struct FileReplacement* replacement);
// onlyifabsent: never replace a file that appeared meanwhile (DOS_FILE_EXISTS).
// A failure with placed set is a failed flush after the rename: the name
// leads to the new file, but the disk did not confirm it; the caller goes on
// with the new file and reports that. Without placed, nothing changed.
int filereplacecommit(struct FileReplacement* replacement, int onlyifabsent);
// Several files as one: all flushed and named beside their targets before
// any is renamed, and a failure puts the old files back (placed stays 0 in
// every one). Each needs its own abandon or close after. An old file that
// could not be removed once all are in place is left beside its target,
// its name in temp (".NAME.partial", which the next filereplacebegin of that
// target removes), and the code says why.
int filereplacecommitgroup(struct FileReplacement* const* group, int count);
// Drops the new file and closes its handle.
void filereplaceabandon(struct FileReplacement* replacement);
// A writer killed after its new file took a name beside the target leaves it
// there, ".NAME.partial"; the next filereplacebegin of that target removes
// it, and so does this, for a writer that holds the target in other ways.
void filereplacetidy(const char* dospath);
int fileremove(const std::string& hostpath);

// Copies count bytes from position from of source to position to of target
// through one fixed buffer: memory does not grow with count. Neither file's
// position moves (a source that is a FIFO is read from where it is, to its
// end or count). copied falls short of
// count when the source ends first or the target's disk is full (code 0 then,
// as for filewrite); end tells which. Moving data down inside one file (the
// same handle, to before from) is safe.
enum class FileCopyEnd { complete, sourceended, targetfull };
int filecopy(FileHandle source, std::uint64_t from, FileHandle target, std::uint64_t to, std::uint64_t count,
             std::uint64_t& copied, FileCopyEnd& end);

// Sets aside room for length bytes of the file; *room is 0 when the disk (or
// the file-size limit) cannot give it, so a long copy need not start.
int filereserve(int handle, std::uint64_t length, int* room);
// Starts writing bytes start to end of the file to the disk and waits for the
// part before start: called as a long copy goes, it keeps the disk busy, so
// that the flush at its end has little left to do.
int filewritebehind(int handle, std::uint64_t start, std::uint64_t end);

// An advisory lock on the whole file, held until it is closed: shared for
// readers, exclusive for a writer. Without wait, a lock held elsewhere gives
// DOS_LOCK_VIOLATION at once.
int filelock(int handle, int exclusive, int wait);

// One line of text on standard output, unbuffered. Returns 0 or the DOS code of
// the failed write; a device that takes only part of the line gives DOS_WRITE_FAULT.
int consoleline(std::string_view text);
// Clears the terminal and homes the cursor, only when standard output is one.
int consoleclear();
#endif
