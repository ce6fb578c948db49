#pragma once
// DOS file services on a Linux host.
//
// Every call returns a DOS error code (0 on success). Names are resolved as DOS
// resolves them: case-insensitively, with '\' accepted as a separator.
#include "platform/capi.h"

typedef int FileHandle;
QVG_CONSTANT(FileHandle, NOFILE, -1);
QVG_CONSTANT(FileHandle, STDOUT_HANDLE, 1);

#ifdef __cplusplus
#include <string>
#include <string_view>

// The DOS error codes this system uses, kept in one place.
enum DosError : int {
    DOS_OK = 0,
    DOS_FILE_NOT_FOUND = 2,
    DOS_PATH_NOT_FOUND = 3,
    DOS_TOO_MANY_OPEN_FILES = 4,
    DOS_ACCESS_DENIED = 5,
    DOS_INVALID_HANDLE = 6,
    DOS_WRITE_FAULT = 29,
    DOS_WRITE_PROTECTED = 150,  // critical error 0 (write-protected disk): read-only file system
    DOS_GENERAL_FAILURE = 162,  // critical error 12 (general failure): I/O error
};

enum class OpenMode { read, readwrite };

// Host path for a DOS name: each component that does not exist exactly is
// matched case-insensitively (the first match in byte order); components that
// match nothing are kept as given. Opening and creating both go through it, so
// creating OUT.VGF replaces an existing out.vgf.
std::string resolvepath(std::string_view dospath);

// Open an existing file. readwrite is refused (access denied) for a file
// without write permission, as DOS refuses a read-only file, even for root.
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

// A new, empty, uniquely named file in the directory where dospath would be
// created; filereplace then moves it onto dospath in one step (refused, like
// filecreate, when the target exists without write permission).
int filecreatetemp(std::string_view dospath, FileHandle& handle, std::string& temppath);
int filereplace(const std::string& temppath, std::string_view dospath);
int fileremove(const std::string& hostpath);

// Copies count bytes from position from of source to position to of target
// through one fixed buffer: memory does not grow with count. Neither file's
// position moves. copied falls short of
// count when the source ends first or the target's disk is full (code 0 then,
// as for filewrite); end tells which. Moving data down inside one file (the
// same handle, to before from) is safe.
enum class FileCopyEnd { complete, sourceended, targetfull };
int filecopy(FileHandle source, std::uint64_t from, FileHandle target, std::uint64_t to, std::uint64_t count,
             std::uint64_t& copied, FileCopyEnd& end);

// One line of text on standard output, unbuffered. Returns 0 or the DOS code of
// the failed write; a device that takes only part of the line gives DOS_WRITE_FAULT.
int consoleline(std::string_view text);
// Clears the terminal and homes the cursor, only when standard output is one.
int consoleclear();
#endif
